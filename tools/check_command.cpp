// `tale check FOLDER`: what the reader would make of a story folder, in editors' message form.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <system_error>

#include "base/exit_status.h"
#include "story/disk_folder.h"
#include "story/story_path.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/option_checks.h"
#include "tools/story_check.h"

namespace tale::tools {

namespace {

constexpr const char* manual =
    "NAME\n"
    "    tale check - check a story folder before anyone reads it\n"
    "\n"
    "SYNOPSIS\n"
    "    tale check FOLDER|ARCHIVE.zip [--stack BYTES]\n"
    "\n"
    "DESCRIPTION\n"
    "    Reads the story folder as the reader does and reports, one line each, what it would\n"
    "    show otherwise than meant: a missing credits, banner or story file (names are matched\n"
    "    regardless of letter case); a story over 8,192 bytes; markers that are not closed,\n"
    "    whose name is over 15 bytes, would leave the folder or names a missing picture;\n"
    "    pictures that are empty, over 1,024 bytes, without an end byte within them or that\n"
    "    draw outside the picture area (x 0 to 159, y 0 to 135); fill colours above 15 and\n"
    "    fills that draw nothing on some display (15 on all, 5 on RGB), and fills whose area\n"
    "    stacks more spans than the stack reserve holds, so that the reader leaves part of it\n"
    "    unfilled (at a reserve of 2,048 bytes, or of BYTES with --stack, as a story's command\n"
    "    tail %N sets it); credits with fewer or more than three lines, lines over 20\n"
    "    characters or three lines that end beyond their first 60 bytes; a story file that is\n"
    "    a folder, a device or a pipe, or a link that leads nowhere or out of the folder.\n"
    "    It reads no more of a file than the reader does, and the folder's names once. Each\n"
    "    fault has the severity and words that tale build and tale pic asm give it: errors\n"
    "    are what the reader would never show of what was written (the story past 8,192\n"
    "    bytes, the rest behind a marker not closed, the credits past 60 bytes) and files it\n"
    "    cannot read; the rest are warnings.\n"
    "\n"
    "    A FOLDER that is missing, is a file or holds none of the credits, banner and story\n"
    "    files is one line and status 2. A zip archive is read in place: the story's files at\n"
    "    its top or in its one folder; a damaged archive is one line, status 1. Errors make\n"
    "    the status 1; warnings alone leave it 0.\n"
    "\n"
    "OUTPUT\n"
    "    On standard error, one line a message (control characters in names shown as \\xHH):\n"
    "    FILE:LINE:COL: error|warning: MESSAGE   for the story text, lines ending at CR\n"
    "    FILE: error|warning: MESSAGE            for credits and pictures; where a message is\n"
    "                                            about one place in them it gives its byte\n"
    "                                            offset, counted from 0\n";

const Usage usage{"tale check", "tale check --help"};

// Fills in this command's usage, so that the code below gives only the message.
int badUsage(std::ostream& err, const std::string& message) {
  return tools::badUsage(err, usage, message);
}

}  // namespace

int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App cli("tale check", "tale check");
  std::string folder;
  int reserve = runtime::defaultReserveSize;
  cli.add_option("FOLDER", folder, "the story folder");
  cli.add_option("--stack", reserve, "the stack reserve in bytes that the fills are checked at")
      ->check(wholeNumber(static_cast<int>(runtime::minimumReserveSize), 0xFFFF));
  if (auto done = parseArguments(cli, args, usage, manual, out, err)) return *done;
  if (folder.empty()) return badUsage(err, "no story folder given");
  const story::StoryPath path = story::classifyPath(folder);
  if (!path.isStory()) {
    err << "tale check: " << shownText(path.why) << "\n";
    return path.kind == story::PathKind::unreadable ? exit_status::failed : exit_status::refused;
  }
  pc::StorySource& story = *path.story;
  std::vector<Diagnostic> diagnostics = checkStory(story, folder, static_cast<uint16_t>(reserve));
  for (const Diagnostic& d : diagnostics) err << formatDiagnostic(d) << "\n";
  return hasErrors(diagnostics) ? exit_status::failed : exit_status::done;
}

}  // namespace tale::tools
