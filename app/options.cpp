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
  return parseCommandLine(args, Settings{}, out, err);
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, const Settings& settings,
                                   std::ostream& out, std::ostream& err) {
  ParsedCommandLine result;
  ReaderOptions& options = result.reader;

  // Everything after the first "--" is the command tail, never an option or the folder.
  auto split = std::find(args.begin(), args.end(), "--");
  std::vector<std::string> own(args.begin(), split);
  if (split != args.end()) options.tailWords.assign(std::next(split), args.end());

  // Each option that a setting names starts from the setting's value, so that only what the
  // command line gives replaces it.
  CLI::App cli(description, "tale");
  cli.footer(footer);
  cli.set_version_flag("--version", std::string("tale ") + TALE_VERSION);
  auto choices = [](std::string_view key) {
    for (const SettingKey& k : settingKeys()) {
      if (k.name == key) return std::vector<std::string>(k.values.begin(), k.values.end());
    }
    return std::vector<std::string>();
  };
  auto setting = [&](std::string_view key, std::string& value, const std::string& help) {
    value = settings.get(key);
    return cli.add_option("--" + std::string(key), value, help)->check(CLI::IsMember(choices(key)));
  };
  std::string folder;
  cli.add_option("FOLDER", folder,
                 "the story folder or zip archive, or a folder of them (default: the current "
                 "folder)");
  std::string machine, monitor, composite, era, aspect, border, scale, fullscreen, colours;
  setting("machine", machine, "the machine: cga (asks for the monitor) or pcjr");
  setting("monitor", monitor, "the CGA's monitor: ask, rgb or composite");
  std::optional<std::string> stack;
  cli.add_option("--stack", stack, "stack reserve size in bytes, as the tail word %N would");
  std::string frontend = "auto";
  cli.add_option("--frontend", frontend, "where to read: window, terminal or headless")
      ->check(CLI::IsMember({"auto", "window", "terminal", "headless"}));
  cli.add_option("--keys", options.keys, "headless: the keys in order, separated by commas");
  std::string dump;
  cli.add_option("--dump", dump, "headless: write the screen at every key wait into DIR");
  setting("composite", composite, "composite colours: ntsc (with fringes) or flat");
  setting("cga-era", era, "the CGA board: old (before 1983) or new");
  setting("scale", scale, "whole-number scale of the screen image, 1 to 8, or fit");
  setting("aspect", aspect, "correct the picture to the monitor's 4:3: on or off");
  setting("border", border, "the border around the picture: on, off or auto");
  fullscreen = settings.get("fullscreen");
  cli.add_flag_callback(
      "--fullscreen", [&] { fullscreen = "on"; }, "window: start in full screen");
  setting("colours", colours, "terminal: auto, 24bit or 256 colours");
  cli.add_flag("--print-config", result.printConfig,
               "print the settings in force as a settings file, and stop");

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
  if (monitor == "rgb") options.monitor = MonitorAnswer::rgb;
  if (monitor == "composite") options.monitor = MonitorAnswer::composite;
  options.screen.composite =
      composite == "flat" ? screen::CompositeMode::flat : screen::CompositeMode::ntsc;
  options.screen.era = era == "new" ? screen::CgaEra::late : screen::CgaEra::old;
  options.screen.aspect = aspect == "on";
  if (scale != "fit") {
    options.scale = std::stoi(scale);
    options.screen.scale = *options.scale;
  }
  if (border != "auto") options.border = border == "on";
  options.fullscreen = fullscreen == "on";
  if (colours == "24bit") options.colours = TerminalColours::trueColour;
  if (colours == "256") options.colours = TerminalColours::palette256;
  const std::string shelf = settings.get("shelf");
  if (!shelf.empty()) options.shelf = shelf;

  result.inForce = settings;
  const std::pair<std::string_view, const std::string&> given[] = {
      {"machine", machine}, {"monitor", monitor},       {"composite", composite},
      {"cga-era", era},     {"aspect", aspect},         {"border", border},
      {"scale", scale},     {"fullscreen", fullscreen}, {"colours", colours}};
  for (const auto& [key, value] : given) result.inForce.set(key, value);
  return result;
}

}  // namespace tale::app
