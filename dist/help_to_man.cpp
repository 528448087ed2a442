// Turns tale's help texts into manual pages, at build time, so that `man tale` and
// `tale --help` are one text. Usage: tale_help_to_man PAGE VERSION OUTPUT [WORD...], where
// the words select the help (none for tale's own, `pic` for tale pic's ...).
//
// The help is written as a manual already: section titles in capitals at the left margin,
// text indented by four. Prose lines become filled paragraphs; lines laid out in columns
// (an inner run of blanks, or a deeper indent) are kept as they are.
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "story/file_io.h"
#include "tools/manual_text.h"

namespace {

bool isSectionTitle(const std::string& line) {
  return tale::tools::isManualSectionTitle(line);
}

// roff's special characters: the escape, hyphens that must stay minus signs (options are
// copied from manual pages), and a control character at the start of a line.
std::string escapeRoff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

size_t indentOf(const std::string& line) {
  size_t n = line.find_first_not_of(' ');
  return n == std::string::npos ? line.size() : n;
}

bool isLaidOut(const std::string& line) {
  const size_t indent = indentOf(line);
  return indent != 4 || line.find("  ", indent) != std::string::npos;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: tale_help_to_man PAGE VERSION OUTPUT [WORD...]\n";
    return 2;
  }
  const std::string page = argv[1];
  const std::string version = argv[2];
  std::vector<std::string> args(argv + 4, argv + argc);
  args.emplace_back("--help");
  std::ostringstream help;
  std::ostringstream errors;
  if (tale::app::runCommand(args, help, errors) != 0) {
    std::cerr << "tale_help_to_man: the help of '" << page << "' failed: " << errors.str();
    return 1;
  }

  std::ostringstream man;
  man << ".TH " << upper(page) << " 1 \"\" \"tale " << version << "\" \"tale manual\"\n";
  // Left-aligned and unhyphenated: the help's words are often options and names.
  man << ".nh\n.ad l\n";
  // The page sets its text in from the margin by three columns more than the help does, and
  // keeps laid-out lines as they are: they are fitted to that narrower width.
  constexpr size_t pageIndentBeyondHelp = 5;
  std::istringstream lines(
      tale::tools::fitManual(help.str(), tale::tools::manualWidth - pageIndentBeyondHelp));
  std::string line;
  bool literal = false;       // inside a block kept as it is
  size_t literalIndent = 0;   // the blanks taken off each of its lines
  bool newParagraph = false;  // a blank line or a block came before the next text
  bool synopsis = false;      // whose lines are one command form each
  bool inName = false;
  std::string spokenName = page;
  std::replace(spokenName.begin(), spokenName.end(), '-', ' ');
  while (std::getline(lines, line)) {
    const bool blank = indentOf(line) == line.size();
    const bool title = isSectionTitle(line);
    const bool laidOut = !blank && !title && (synopsis || isLaidOut(line));
    if (literal && !laidOut) {
      man << ".fi\n";
      literal = false;
      newParagraph = true;
    }
    if (title) {
      man << ".SH " << line << "\n";
      newParagraph = false;
      synopsis = line == "SYNOPSIS";
      inName = line == "NAME";
    } else if (blank) {
      newParagraph = true;
    } else if (laidOut) {
      if (!literal) {
        man << (newParagraph ? ".PP\n" : "") << ".nf\n";
        // Four blanks are the section's own indent, which the page gives by itself; a block
        // set in by less (the options) loses what it has, and its lines keep their columns.
        literalIndent = std::min<size_t>(4, indentOf(line));
      }
      literal = true;
      newParagraph = false;
      man << escapeRoff(line.substr(std::min(literalIndent, indentOf(line)))) << "\n";
    } else {
      if (newParagraph) man << ".PP\n";
      newParagraph = false;
      std::string text = line.substr(4);
      // The index of manual pages takes a page's name from its NAME line: "tale pic" is the
      // page tale-pic.
      if (inName && text.rfind(spokenName, 0) == 0) text.replace(0, spokenName.size(), page);
      man << escapeRoff(text) << "\n";
    }
  }
  if (literal) man << ".fi\n";

  const auto written = tale::story::writeFile(argv[3], man.str());
  if (!written) {
    std::cerr << "tale_help_to_man: " << written.error().message << "\n";
    return 1;
  }
  return 0;
}
