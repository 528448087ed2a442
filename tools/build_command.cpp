// `tale build SRC -o FOLDER` and `tale unbuild FOLDER -o SRC`: a story's source form to its
// story folder and back.
#include <CLI/CLI.hpp>

#include "base/exit_status.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/diagnostic.h"
#include "tools/folder_output.h"
#include "tools/source_names.h"
#include "tools/story_build.h"
#include "tools/story_unbuild.h"

namespace tale::tools {

namespace {

constexpr const char* buildManual =
    "NAME\n"
    "    tale build - make a story folder from its source form\n"
    "\n"
    "SYNOPSIS\n"
    "    tale build SRC -o FOLDER\n"
    "\n"
    "DESCRIPTION\n"
    "    SRC holds a story as text files, each of which builds one file of FOLDER:\n"
    "        credits.txt   the credits: the title, the author and a third line, one a line\n"
    "        story.txt     the story: ordinary text, a paragraph a line; ]NAME[ starts a page\n"
    "                      with the picture NAME\n"
    "        banner.txt    the title screen's picture, in the picture text form (tale pic)\n"
    "        NAME.txt      the picture NAME.PIC, in the picture text form\n"
    "    credits.txt and story.txt are UTF-8 text (LF or CR LF line ends) in the characters\n"
    "    of the screen's code page 437 (e, u and other letters with accents, box drawing,\n"
    "    ...). They become the reader's bytes: credits lines ended by NUL, story lines by CR.\n"
    "    In them:\n"
    "        # at a line's start    a note for the author: the line builds to nothing\n"
    "        \\\\                     a backslash\n"
    "        \\xHH                   the byte HH, given in two hexadecimal digits\n"
    "        \\ at a line's end      that line end builds to nothing\n"
    "    A story's last line ends with a CR when the file ends with a line end.\n"
    "\n"
    "    Messages name the place as FILE:LINE:COL: (columns count characters). Errors are\n"
    "    what cannot be built (text that is not UTF-8, a character that the code page has\n"
    "    not, a control character, an unknown escape, a picture line that cannot be read)\n"
    "    and what the reader would never show of what was written: a story over 8,192\n"
    "    bytes, credits whose three lines end beyond their first 60 bytes, a marker that is\n"
    "    not closed. Warnings say where the reader would show the story otherwise than\n"
    "    meant: credits lines over 20 characters, markers whose name is over 15 bytes or\n"
    "    names no picture, pictures that no marker shows, a missing credits, banner or\n"
    "    story, and the warnings of tale pic asm. tale check gives each fault the same\n"
    "    severity and words. When there is an error nothing is written.\n"
    "\n"
    "    FOLDER is made if it is missing, or may be an empty folder. A build marks its\n"
    "    folder with a hidden file, .tale-build, and a build into the folder of an earlier\n"
    "    one replaces it whole: the story files that this build does not make (a renamed\n"
    "    picture's) go. Any other FOLDER is refused: one without the mark, or that holds a\n"
    "    file other than a story's (credits, banner, story, NAME.PIC), so that nothing a\n"
    "    build did not write is ever replaced or removed.\n";

constexpr const char* unbuildManual =
    "NAME\n"
    "    tale unbuild - turn a story folder into its source form\n"
    "\n"
    "SYNOPSIS\n"
    "    tale unbuild FOLDER -o SRC\n"
    "\n"
    "DESCRIPTION\n"
    "    Writes the source form of every file of the story folder that the reader reads\n"
    "    (credits, banner, story and the NAME.PIC pictures, names in any letter case) into\n"
    "    SRC, so that `tale build SRC -o FOLDER` gives back each of them byte for byte: bytes\n"
    "    that text cannot show are written as \\xHH, a last line without its line end ends\n"
    "    with \\, and pictures keep their odd bytes in skip, tail and partial lines (see\n"
    "    tale pic --help). A picture whose name does not end in .PIC just so, or that is\n"
    "    named like the banner, the story or the credits, keeps its whole name: moon.pic\n"
    "    becomes moon.pic.txt. Other files are left out with a warning. Files of SRC that\n"
    "    the unbuild does not make stay as they are. A folder with an error of tale check\n"
    "    (a story over 8,192 bytes, say) unbuilds too, and its build then stops at that\n"
    "    error until it is mended.\n";

// A build writes the files that the reader reads, and no others.
bool buildWrites(const std::string& name) {
  return sourceFileOfStory(name).has_value();
}
const OutputKind buildKind{
    "build", "a build",
    FolderMarker{buildMarkerName,
                 "This story folder was written by tale build, which replaces it whole when it "
                 "is given this folder again.\n"},
    buildWrites};

// The two commands use these in opposite ways: input is SRC for a build and FOLDER for an unbuild.
struct Paths {
  std::string input;
  std::string output;
};

std::optional<int> parsePaths(const std::string& command, const char* what,
                              const std::vector<std::string>& args, Paths& paths,
                              const char* manual, std::ostream& out, std::ostream& err) {
  CLI::App cli(command, command);
  cli.add_option(what, paths.input, "the folder to read")->required();
  cli.add_option("-o,--output", paths.output, "the folder to write")->required();
  const Usage usage{command, command + " --help"};
  if (auto done = parseArguments(cli, args, usage, manual, out, err)) return done;
  if (auto refusal = outputKindRefusal(paths.output, InputKind::folder)) {
    return badUsage(err, usage, *refusal);
  }
  return std::nullopt;
}

void print(std::ostream& err, const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& d : diagnostics) err << formatDiagnostic(d) << "\n";
}

int written(std::ostream& err, const std::string& command, const Result<void>& result) {
  if (result) return exit_status::done;
  err << command << ": " << result.error().message << "\n";
  return exit_status::failed;
}

}  // namespace

int runBuildCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string command = "tale build";
  Paths paths;
  if (auto done = parsePaths(command, "SRC", args, paths, buildManual, out, err)) return *done;
  Result<SourceFolder> source = readSourceFolder(paths.input);
  // A story where its source is wanted says so, whatever else is or is not there.
  if (!source || (source->sources.empty() && source->diagnostics.empty())) {
    if (std::optional<std::string> story = storyInPlaceOfSource(paths.input)) {
      err << command << ": " << shownText(*story) << "\n";
      return exit_status::refused;
    }
  }
  if (!source) {
    err << command << ": " << source.error().message << "\n";
    return unreadableInputStatus(paths.input, InputKind::folder);
  }
  if (source->sources.empty() && source->diagnostics.empty()) {
    err << command << ": '" << shownText(paths.input)
        << "' holds no story source (credits.txt, story.txt, banner.txt or NAME.txt)\n";
    return exit_status::refused;
  }
  print(err, source->diagnostics);
  BuiltStory story = buildStory(source->sources, paths.input);
  print(err, story.diagnostics);
  if (hasErrors(source->diagnostics) || !story.ok()) return exit_status::failed;
  Result<void, OwnedOutputFailure> replaced = replaceFolder(paths.output, story.files, buildKind);
  if (replaced) return exit_status::done;
  err << command << ": " << replaced.error().message << "\n";
  return replaced.error().refused ? exit_status::refused : exit_status::failed;
}

int runUnbuildCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string command = "tale unbuild";
  Paths paths;
  if (auto done = parsePaths(command, "FOLDER", args, paths, unbuildManual, out, err)) {
    return *done;
  }
  Result<StoryFiles> story = readStoryFolder(paths.input);
  if (!story) {
    err << command << ": " << story.error().message << "\n";
    return unreadableInputStatus(paths.input, InputKind::folder);
  }
  if (story->files.empty() && !hasErrors(story->diagnostics)) {
    err << command << ": '" << shownText(paths.input)
        << "' is not a story folder: it holds no credits, banner, story or picture file\n";
    return exit_status::refused;
  }
  print(err, story->diagnostics);
  if (hasErrors(story->diagnostics)) return exit_status::failed;
  StoryFiles source = unbuildStory(story->files, paths.input);
  print(err, source.diagnostics);
  return written(err, command, writeFolder(paths.output, source.files));
}

}  // namespace tale::tools
