// `tale export FOLDER -o DIR`: a story read through and written out as one PNG a screen and an
// index.html that shows them in order with their text.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "screen/cp437.h"
#include "screen/numbered_name.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/display_choice.h"
#include "tools/export_html.h"
#include "tools/file_io.h"
#include "tools/job_pool.h"
#include "tools/staged_folder.h"
#include "tools/story_export.h"
#include "tools/story_title.h"

namespace tale::tools {

namespace {

constexpr const char* manual =
    "NAME\n"
    "    tale export - a story as pictures and a web page, to share and read anywhere\n"
    "\n"
    "SYNOPSIS\n"
    "    tale export FOLDER -o DIR [--display composite|rgb|pcjr] [--scale N]\n"
    "                [--aspect on|off] [--composite ntsc|flat]\n"
    "\n"
    "DESCRIPTION\n"
    "    Reads the story in FOLDER through, as a reader pressing a key at every page would:\n"
    "    the title screen, every page and the final prompt. Each screen becomes one PNG in\n"
    "    DIR (001.png, 002.png, ...; each carries its text in its Description), and\n"
    "    DIR/index.html shows them in order with each screen's text beside its picture,\n"
    "    under the story's title (the first line of the credits). The monitor question of a\n"
    "    CGA is answered (Y for rgb, N for composite) and left out of the export.\n"
    "\n"
    "    DIR is made if it is missing. Everything is written to a staging folder first and\n"
    "    moved into DIR at the end, so a failed export leaves DIR as it was; files of the\n"
    "    same names in DIR are replaced.\n"
    "\n"
    "OPTIONS\n"
    "    --display KIND    composite (the default), rgb or pcjr\n"
    "    --scale N         whole-number scale of the images, 1 to 8 (default 1)\n"
    "    --aspect on|off   correct to the monitor's 4:3 (640 x 480 at scale 1) or not\n"
    "                      (640 x 200); default on\n"
    "    --composite MODE  composite colours: ntsc, with the fringes where patterns change\n"
    "                      (the default), or flat\n"
    "\n"
    "EXIT STATUS\n"
    "    0 done, 1 the story could not be read through or DIR could not be written,\n"
    "    2 a bad command line (DIR a file included).\n";

const Usage usage{"tale export", "tale export --help"};

int badUsage(std::ostream& err, const std::string& message) {
  return tools::badUsage(err, usage, message);
}

std::string pageName(size_t number) {
  return screen::numberedStem(number) + ".png";
}

// The screen's text rows without the blank rows above and below them, and with one blank row
// for each run of them between: the rows between the title screen's lines are layout.
std::vector<std::string> pageLines(const pc::TextGrid& grid) {
  std::vector<std::string> lines;
  bool blankBefore = false;
  for (std::string& line : screen::textGridLines(grid)) {
    if (line.empty()) {
      blankBefore = !lines.empty();
      continue;
    }
    if (blankBefore) lines.emplace_back();
    blankBefore = false;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

int runExportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App cli("tale export", "tale export");
  std::string folder, output, displayName = "composite", aspect = "on", composite = "ntsc";
  int scale = 1;
  cli.add_option("FOLDER", folder, "the story folder");
  cli.add_option("-o,--output", output, "the folder to write");
  cli.add_option("--display", displayName)->check(CLI::IsMember(displayWords()));
  cli.add_option("--scale", scale)->check(CLI::Range(1, 8));
  cli.add_option("--aspect", aspect)->check(CLI::IsMember({"on", "off"}));
  cli.add_option("--composite", composite)->check(CLI::IsMember({"ntsc", "flat"}));
  if (auto done = parseArguments(cli, args, usage, manual, out, err)) return *done;
  if (folder.empty()) return badUsage(err, "no story folder given");
  if (output.empty()) return badUsage(err, "no output folder given: -o DIR");
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    return badUsage(err, "'" + folder + "' is not a folder");
  }

  ExportSettings settings;
  settings.display = *display::displayKindNamed(displayName);
  settings.screen.scale = scale;
  settings.screen.aspect = aspect == "on";
  settings.screen.composite =
      composite == "flat" ? screen::CompositeMode::flat : screen::CompositeMode::ntsc;

  auto staging = StagedFolder::open(output);
  if (!staging) {
    if (staging.error().targetIsAFile) return badUsage(err, "-o: " + staging.error().message);
    err << "tale export: " << staging.error().message << "\n";
    return 1;
  }
  const std::unique_ptr<StagedFolder> staged = std::move(*staging);

  std::vector<ExportedPage> pages;
  // The screens are encoded and written on every core while the story reads on.
  JobPool writers;
  Result<ExportOutcome> outcome = readStoryThrough(
      folder, settings, [&](const screen::Image& image, const pc::TextGrid& text) -> Result<void> {
        ExportedPage page{pageName(pages.size() + 1), image.width, image.height, pageLines(text)};
        const std::filesystem::path path = staged->path() / page.image;
        pages.push_back(std::move(page));
        auto write = [path, image, description = screen::textGridText(text)] {
          return writePngFile(path, image, description);
        };
        if (!writers.add(std::move(write))) return writers.finish();
        return {};
      });
  const Result<void> written = writers.finish();
  if (outcome && !written) outcome = written.error();
  if (!outcome) {
    err << "tale export: " << outcome.error().message << "\n";
    return 1;
  }
  if (!outcome->finished) {
    err << "tale export: the story in '" << folder << "' did not end within " << settings.maxWaits
        << " pages\n";
    return 1;
  }

  std::string title = creditsTitle(folder);
  if (title.empty()) {
    // Without credits the folder's name stands for the title ("stories/moss/" too).
    std::filesystem::path named = std::filesystem::absolute(folder, ec).lexically_normal();
    if (!named.has_filename()) named = named.parent_path();
    title = named.filename().string();
  }
  Result<void> index = writeFile(staged->path() / "index.html", exportIndexHtml(title, pages));
  if (index) index = staged->commit();
  if (!index) {
    err << "tale export: " << index.error().message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tale::tools
