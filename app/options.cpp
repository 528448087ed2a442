#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <system_error>

#include "tools/story_open.h"

namespace tale::app {

namespace {

constexpr const char* description =
    "NAME\n"
    "    tale - read the short illustrated stories of the early PC era\n"
    "\n"
    "SYNOPSIS\n"
    "    tale [OPTIONS] [FOLDER] [-- WORD...]\n"
    "    tale pic asm|disasm|render ...\n"
    "    tale check FOLDER|ARCHIVE.zip\n"
    "    tale export FOLDER|ARCHIVE.zip -o DIR [OPTIONS]\n"
    "\n"
    "DESCRIPTION\n"
    "    A story is a folder: credits, a banner picture, the story text and its NAME.PIC\n"
    "    pictures. tale shows the title screen, then the story page by page, a picture above\n"
    "    and seven rows of text below, as a CGA on a composite or an RGB monitor, or a PCjr,\n"
    "    showed it. FOLDER defaults to the current folder when it holds a story, else to the\n"
    "    story that comes with tale. A story in a zip archive is read in place, its files at\n"
    "    the archive's top or in its one folder. On a CGA the story first asks whether an\n"
    "    RGB monitor is attached: Y for RGB, any other key for composite.\n"
    "\n"
    "KEYS\n"
    "    any key             the next page\n"
    "    ESC                 end the story (on the title screen: quit)\n"
    "    ENTER               at the end, read the story again; any other key quits\n"
    "    Ctrl+Left/Right     move the picture sideways (CGA)\n";

constexpr const char* footer =
    "COMMAND TAIL\n"
    "    The words after \"--\" are passed to the program as its DOS command tail; \"%N\" or\n"
    "    \"%$HEX\" among them sets the stack reserve size in bytes, as --stack N does.\n"
    "\n"
    "SUBCOMMANDS\n"
    "    tale pic asm|disasm  pictures to their text form and back     (tale pic --help)\n"
    "    tale pic render      a picture as a PNG, step by step if asked (tale pic --help)\n"
    "    tale check           what the reader would make of a folder   (tale check --help)\n"
    "    tale export          a story as PNGs and a web page           (tale export --help)\n"
    "\n"
    "EXAMPLES\n"
    "    tale path/to/story                  read a story\n"
    "    tale --machine pcjr --frontend headless --keys space,space --dump out\n"
    "                                        the title screen and the first two pages of\n"
    "                                        the PCjr as files in out/\n"
    "\n"
    "EXIT STATUS\n"
    "    0 when the reading ends, 1 when it cannot start, 2 for a bad command line.";

void fail(std::ostream& err, const std::string& message, ParsedCommandLine& result) {
  err << "tale: " << message << " (try 'tale --help')\n";
  result.exitStatus = 2;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
  ParsedCommandLine result;
  ReaderOptions& options = result.reader;

  // Everything after the first "--" is the command tail, never an option or the folder.
  auto split = std::find(args.begin(), args.end(), "--");
  std::vector<std::string> own(args.begin(), split);
  if (split != args.end()) options.tailWords.assign(std::next(split), args.end());

  CLI::App cli(description, "tale");
  cli.footer(footer);
  cli.set_version_flag("--version", std::string("tale ") + TALE_VERSION);
  std::string folder;
  cli.add_option("FOLDER", folder, "the story folder (default: the current folder)");
  std::string machine = "cga";
  cli.add_option("--machine", machine, "the machine: cga (asks for the monitor) or pcjr")
      ->check(CLI::IsMember({"cga", "pcjr"}));
  std::optional<std::string> stack;
  cli.add_option("--stack", stack, "stack reserve size in bytes, as the tail word %N would");
  std::string frontend = "auto";
  cli.add_option("--frontend", frontend, "where to read: window, terminal or headless")
      ->check(CLI::IsMember({"auto", "window", "terminal", "headless"}));
  cli.add_option("--keys", options.keys, "headless: the keys in order, separated by commas");
  std::string dump;
  cli.add_option("--dump", dump, "headless: write the screen at every key wait into DIR");
  std::string composite = "ntsc";
  cli.add_option("--composite", composite, "composite colours: ntsc (with fringes) or flat")
      ->check(CLI::IsMember({"ntsc", "flat"}));
  std::string era = "old";
  cli.add_option("--cga-era", era, "the CGA board: old (before 1983) or new")
      ->check(CLI::IsMember({"old", "new"}));
  std::optional<int> scale;
  cli.add_option("--scale", scale, "whole-number scale of the screen image, 1 to 8")
      ->check(CLI::Range(1, 8));
  std::string aspect = "on";
  cli.add_option("--aspect", aspect, "correct the picture to the monitor's 4:3: on or off")
      ->check(CLI::IsMember({"on", "off"}));
  std::string border;
  cli.add_option("--border", border, "the border around the picture: on or off")
      ->check(CLI::IsMember({"on", "off"}));
  cli.add_flag("--fullscreen", options.fullscreen, "window: start in full screen");

  try {
    std::vector<std::string> reversed(own.rbegin(), own.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    result.exitStatus = 0;
    return result;
  } catch (const CLI::CallForVersion&) {
    out << cli.version() << "\n";
    result.exitStatus = 0;
    return result;
  } catch (const CLI::ParseError& e) {
    std::string message = e.what();
    std::replace(message.begin(), message.end(), '\n', ' ');
    fail(err, message, result);
    return result;
  }

  if (!folder.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) && !tools::isArchivePath(folder)) {
      fail(err, "'" + folder + "' is not a folder or a zip archive", result);
      return result;
    }
    options.folder = folder;
  }
  options.machine = machine == "pcjr" ? pc::MachineKind::pcjr : pc::MachineKind::cga;
  if (stack) {
    if (stack->empty() || stack->find_first_not_of("0123456789") != std::string::npos) {
      fail(err, "--stack takes a number of bytes, not '" + *stack + "'", result);
      return result;
    }
    options.tailWords.insert(options.tailWords.begin(), "%" + *stack);
  }
  if (frontend == "window") options.frontend = FrontendChoice::window;
  if (frontend == "terminal") options.frontend = FrontendChoice::terminal;
  if (frontend == "headless") options.frontend = FrontendChoice::headless;
  if (!dump.empty()) options.dumpFolder = dump;
  options.screen.composite =
      composite == "flat" ? screen::CompositeMode::flat : screen::CompositeMode::ntsc;
  options.screen.era = era == "new" ? screen::CgaEra::late : screen::CgaEra::old;
  options.screen.aspect = aspect == "on";
  if (scale) {
    options.scale = *scale;
    options.screen.scale = *scale;
  }
  if (!border.empty()) options.border = border == "on";
  return result;
}

}  // namespace tale::app
