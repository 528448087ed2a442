/*
 * Turns the settings file's lines and the words of the command line into ReaderOptions by way of
 * CLI11. The settings are applied first, each line through a parser of its own; the command line
 * is then parsed into the same ReaderOptions, so what it gives overwrites what the file gave.
 * Options write their target directly, except for words that need a check or a conversion, which
 * wait in GivenWords until the parse is over. Help, version or a refused word leaves an exit
 * status in the result, and the caller must look at it before using the options.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>

#include "base/exit_status.h"
#include "frontend/headless/headless_host.h"
#include "tools/command_line.h"
#include "tools/display_options.h"
#include "tools/manual_text.h"
#include "tools/option_checks.h"

namespace tale::app {

namespace {

// Stands above the option list in the manual, as `footer` stands below it; both pass through
// fitManual before they are shown. The keys under SETTINGS are written out by hand, so a key added
// to settingKeys() has to be added here as well.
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
    "    showed it. Without FOLDER, tale reads the story in the current folder, or the story\n"
    "    that comes with tale when the current folder holds none. A folder that holds none\n"
    "    of credits, banner and story is not a story folder. A story in a zip archive is\n"
    "    read in place, its files at the archive's top or in its one folder; a folder of\n"
    "    story folders and archives is a shelf to choose from. On a CGA the story first asks\n"
    "    whether an RGB monitor is attached: Y for RGB, any other key for composite.\n"
    "\n"
    "SETTINGS\n"
    "    $XDG_CONFIG_HOME/tale/tale.conf (~/.config/tale/tale.conf) sets options once, as\n"
    "    'key = value' lines named as the options are: display, machine, monitor, composite,\n"
    "    cga-era, aspect, border, scale, fullscreen (on or off), colours, graphics, shelf,\n"
    "    speak (on or off), voice and speech-rate.\n"
    "    The command line beats the file; --print-config shows the settings in force. The\n"
    "    window opens at the size and full screen it was last given by hand, which tale keeps\n"
    "    in $XDG_STATE_HOME/tale/window.conf (~/.local/state/tale/window.conf); a scale or\n"
    "    full screen given, there or on the command line, beats them and is not kept.\n"
    "\n"
    "KEYS\n"
    "    any key             the next page\n"
    "    ESC                 end the story (on the title screen: quit)\n"
    "    ENTER               at the end, read the story again; any other key quits\n"
    "    Ctrl+Left/Right     move the picture sideways (CGA)\n"
    "\n"
    "READING ALOUD\n"
    "    With --speak each screen's words are read aloud as it appears: the title screen,\n"
    "    the credits, the monitor question, every page and THE END. A key that turns the\n"
    "    page cuts the reading short and the next page is read; ESC stops it. tale asks the\n"
    "    desktop's speech service (speech-dispatcher), else espeak-ng plays on the sound\n"
    "    device; when neither can, one line says so and the reading goes on silent.";

// parseCommandLine adds one more line end and then the exit statuses, so the line end that closes
// this text makes the blank line between them.
constexpr const char* footer =
    "COMMAND TAIL\n"
    "    The words after \"--\" are passed to the program as its DOS command tail; \"%N\" or\n"
    "    \"%$HEX\" among them sets the stack reserve size in bytes, as --stack BYTES does.\n"
    "\n"
    "SUBCOMMANDS\n"
    "    tale new             a small story in its source form\n"
    "    tale build           a source folder as a story folder\n"
    "    tale unbuild         a story folder as a source folder\n"
    "    tale preview         a source folder, built again at each save\n"
    "    tale edit            a source folder's pictures in the browser\n"
    "    tale pic asm|disasm  pictures to their text form and back\n"
    "    tale pic render      a picture as a PNG, step by step if asked\n"
    "    tale check           what the reader would make of a folder\n"
    "    tale export          a story as PNGs and a web page\n"
    "    Each command tells of itself with --help (tale build --help), as does tale help\n"
    "    COMMAND.\n"
    "\n"
    "EXAMPLES\n"
    "    tale path/to/story                  read a story\n"
    "    tale --machine pcjr --frontend headless --keys space,space --dump out\n"
    "                                        the title screen and the first two pages of\n"
    "                                        the PCjr as files in out/\n";

// The manual's own synopsis stands at its top: no generated usage line in the middle.
class ManualFormatter : public CLI::Formatter {
 public:
  ManualFormatter() {
    label("Positionals", "ARGUMENTS");
    column_width(22);
  }
  std::string make_usage(const CLI::App*, std::string) const override { return {}; }
  // A group's name is a section of the manual, with no colon.
  std::string make_group(std::string group, bool is_positional,
                         std::vector<const CLI::Option*> opts) const override {
    std::string text = "\n" + group + "\n";
    for (const CLI::Option* opt : opts) text += make_option(opt, is_positional);
    return text;
  }
};

// An option that takes one of a few words, each standing for a value of `target`.
template <class T>
CLI::Option* addWords(CLI::App& cli, const std::string& name, T& target,
                      std::vector<std::pair<std::string, std::type_identity_t<T>>> words,
                      const std::string& help) {
  std::vector<std::string> names;
  names.reserve(words.size());
  for (const auto& [word, value] : words) names.push_back(word);
  // `words` is copied into the callback, which runs at the parse, after this function has
  // returned; `target` is held by reference and must still be alive then. CLI11 runs the check
  // before the callback, so the loop looks for a word that has already been accepted.
  auto store = [&target, words](const std::string& given) {
    for (const auto& [word, value] : words) {
      if (word == given) target = value;
    }
  };
  return cli.add_option_function<std::string>(name, store, help)->check(tools::oneOf(names));
}

// What the options are given as, where it needs a look of its own after the parse.
struct GivenWords {
  std::string folder;
  // Kept as text so that applyGivenWords can look at its digits and put it in the tail unchanged:
  // 04096 becomes %04096.
  std::optional<std::string> stack;
  std::optional<std::string> keys;
  // --fullscreen's value, taken when it is given: off stands against the window's last state.
  bool fullscreen = false;
};

// CLI11 keeps references to the fields of `options` and `given` and writes them during the parse,
// so both must outlive it. A field whose option is not given keeps what it held, which is how the
// file's settings survive the command line's parse.
void addReadingOptions(CLI::App& cli, ReaderOptions& options, GivenWords& given) {
  cli.add_option("FOLDER", given.folder,
                 "the story folder or zip archive, or a shelf of them; without it, the\n"
                 "story in the current folder, or else the story that comes with tale")
      ->type_name("");
  tools::addDisplayOptions(cli, options.display, tools::MonitorQuestion::mayBeAsked);
  cli.add_option("--shelf", options.shelf,
                 "the folder of stories shown when no story is named or found")
      ->type_name("DIR");
  cli.add_option("--stack", given.stack, "stack reserve size in bytes, as the tail word %N would")
      ->type_name("BYTES");
  // `auto` is a null pointer, so chooseFrontend goes on to the headless options and then to what
  // can run here. The other pointers lead into the registry's table: a new row there is a new word
  // here.
  std::vector<std::pair<std::string, const Frontend*>> frontends{{"auto", nullptr}};
  for (const Frontend& f : app::frontends()) frontends.emplace_back(f.name, &f);
  addWords(cli, "--frontend", options.frontend, frontends,
           "where to read: " + tools::inWords(frontendNames()) +
               " (default: auto, the window where there is a display, else the terminal)")
      ->type_name("WHERE");
  cli.add_option("--keys", given.keys, "headless: the keys in order, separated by commas")
      ->type_name("KEYS");
  cli.add_option("--dump", options.headless.dumpFolder,
                 "headless: write the screen at every key wait into DIR")
      ->type_name("DIR");
  cli.add_option("--speak-to", options.headless.speechFolder,
                 "headless: write what every key wait says aloud into DIR")
      ->type_name("DIR");
}

void addScreenOptions(CLI::App& cli, ReaderOptions& options, GivenWords& given) {
  addWords(cli, "--composite", options.screen.composite,
           {{"ntsc", screen::CompositeMode::ntsc}, {"flat", screen::CompositeMode::flat}},
           "composite colours: ntsc (with fringes) or flat")
      ->type_name("MODE");
  // `new` is a C++ keyword and cannot name an enumerator, so the word maps to `late`.
  addWords(cli, "--cga-era", options.screen.era,
           {{"old", screen::CgaEra::old}, {"new", screen::CgaEra::late}},
           "the CGA board: old (before 1983) or new")
      ->type_name("ERA");
  cli.add_option("--scale", options.window.scale, "whole-number scale of the screen image, 1 to 8")
      ->type_name("N")
      ->check(tools::wholeNumber(1, 8));
  addWords(cli, "--aspect", options.screen.aspect, {{"on", true}, {"off", false}},
           "correct the picture to the monitor's 4:3: on or off")
      ->type_name("on|off");
  addWords(cli, "--border", options.border, {{"on", true}, {"off", false}},
           "the border around the picture: on or off")
      ->type_name("on|off");
  // TakeLast lets a repeated flag end with its last value: `--fullscreen --fullscreen=off` is off.
  // The value goes to `given` and is copied on only where the flag was counted, so that "off" and
  // "not given" stay apart.
  cli.add_flag("--fullscreen", given.fullscreen,
               "window: start in full screen (--fullscreen=off: in a window)")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  addWords(cli, "--scale-mode", options.window.scaleMode,
           {{"fit", frontend::ScaleMode::fit}, {"integer", frontend::ScaleMode::integer}},
           "window: fit (as large as fits) or integer (whole scales)")
      ->type_name("MODE");
}

void addSpeechOptions(CLI::App& cli, ReaderOptions& options) {
  // Unlike --fullscreen, this flag is bound straight to the options: reading aloud turned on by
  // the file stays on until --speak=off is given.
  cli.add_flag("--speak", options.speak,
               "read every screen aloud, with the speech service or espeak-ng\n"
               "(--speak=off: silent)")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  cli.add_option("--voice", options.voice.voice,
                 "the voice that reads aloud (default: the speech service's own;\n"
                 "tale --list-voices names them)")
      ->type_name("NAME");
  // The empty description keeps CLI11's Range from adding its own bounds to the help, which
  // already spells them out from the same two constants.
  cli.add_option("--speech-rate", options.voice.wordsPerMinute,
                 "words a minute read aloud, " + std::to_string(frontend::speech::slowestRate) +
                     " to " + std::to_string(frontend::speech::fastestRate) +
                     " (default: the speech service's own)")
      ->type_name("N")
      ->check(
          CLI::Range(frontend::speech::slowestRate, frontend::speech::fastestRate).description(""));
}

void addTerminalOptions(CLI::App& cli, ReaderOptions& options) {
  addWords(cli, "--colours", options.terminal.colours, frontend::terminal::colourChoiceNames(),
           "terminal: truecolor, 256 or 16 colours (default: what the terminal says)")
      ->type_name("COLOURS");
  addWords(cli, "--graphics", options.terminal.graphics, frontend::terminal::graphicsChoiceNames(),
           "terminal: the picture as pixels, symbols or blocks (default: auto)")
      ->type_name("KIND");
}

// The exit status when the parse ends the command (help, version, a bad option).
std::optional<int> parseOwnArguments(CLI::App& cli, const std::vector<std::string>& own,
                                     std::ostream& out, std::ostream& err) {
  // CallForHelp and CallForVersion derive from ParseError in CLI11, so their handlers must come
  // first; otherwise --help would be told as a usage error. Both write to `out` and end with
  // `done`, while a real mistake goes to `err`.
  try {
    // CLI11 takes a vector of arguments last to first.
    std::vector<std::string> reversed(own.rbegin(), own.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << tools::fitManual(cli.help());
    return exit_status::done;
  } catch (const CLI::CallForVersion&) {
    out << cli.version() << "\n";
    return exit_status::done;
  } catch (const CLI::ParseError& e) {
    return usageError(err, tools::parseErrorWords(e));
  }
  return std::nullopt;
}

// The words that need a look of their own; the first that is wrong fails.
Result<void> applyGivenWords(const GivenWords& given, ReaderOptions& options) {
  // What the folder is, the reading says (story/story_path.h).
  if (!given.folder.empty()) options.folder = given.folder;
  if (given.stack) {
    const std::string& stack = *given.stack;
    // Digits only: `-1`, `0x100` and `4k` are refused, as is an empty value.
    if (stack.empty() || stack.find_first_not_of("0123456789") != std::string::npos) {
      return Failure{"--stack takes a number of bytes, not '" + stack + "'"};
    }
    // Goes in front of the words after "--", so those must already be in tailWords: `--stack 4096
    // -- A B` gives %4096, A, B.
    options.tailWords.insert(options.tailWords.begin(), "%" + stack);
  }
  if (given.keys) {
    auto keys = frontend::parseKeyList(*given.keys);
    if (!keys) return Failure{"--keys: " + keys.error().message};
    options.headless.keys = std::move(*keys);
  }
  std::optional<std::filesystem::path>& dumpFolder = options.headless.dumpFolder;
  // An empty DIR is the same as no --dump, so that an empty path never stands for a folder given.
  // The same holds for --speak-to below.
  if (dumpFolder && dumpFolder->empty()) dumpFolder.reset();
  std::optional<std::filesystem::path>& speechFolder = options.headless.speechFolder;
  if (speechFolder && speechFolder->empty()) speechFolder.reset();
  // A scale from the file or the command line serves the window and the screen image alike; with
  // neither, the screen's scale keeps the value it had.
  if (options.window.scale) options.screen.scale = *options.window.scale;
  return {};
}

}  // namespace

int usageError(std::ostream& err, const std::string& message) {
  err << "tale: " << message << " (try 'tale --help')\n";
  return exit_status::refused;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
  return parseCommandLine(args, SettingsRead{}, out, err);
}

namespace {

// The check of the settings file and the command line both register their options here, so the two
// accept the same words and values. --print-config and --list-voices are added elsewhere, for the
// command line alone.
void addOptions(CLI::App& cli, ReaderOptions& options, GivenWords& given) {
  addReadingOptions(cli, options, given);
  addScreenOptions(cli, options, given);
  addTerminalOptions(cli, options);
  addSpeechOptions(cli, options);
}

// Each setting parsed into `options` as its option's words, one line at a time, so that a
// later line beats an earlier one and the command line, parsed next, beats them all. What an
// option refuses is a warning and left out; the file's warnings and these are told in the
// order of their lines, each named by its key. The words taken are given back.
std::vector<std::string> applySettings(const SettingsRead& settings, ReaderOptions& options,
                                       std::ostream& err) {
  std::vector<std::string> words;
  std::vector<SettingWarning> warnings = settings.warnings;
  for (const SettingLine& line : settings.lines) {
    const auto key = std::find_if(settingKeys().begin(), settingKeys().end(),
                                  [&](const SettingKey& k) { return k.name == line.key; });
    std::optional<std::vector<std::string>> these = settingWords(*key, line.value);
    // Stands when settingWords gives no words; a refusal by CLI11 replaces it below.
    std::string why = "'" + line.key + "' is on or off, not '" + line.value + "'";
    if (these) {
      // Each line gets a fresh parser. A key set twice is then two parses into `options`, the
      // second overwriting the first, where a single parser would meet the option twice, which
      // CLI11 refuses by default for an option of one value.
      CLI::App check;
      GivenWords unused;
      addOptions(check, options, unused);
      try {
        std::vector<std::string> reversed(these->rbegin(), these->rend());
        check.parse(reversed);
        // The flag lands in this line's `unused`, which is gone at the next line, so it is copied
        // out here. Without the count, a line about another key would set full screen to false.
        if (check.count("--fullscreen") > 0) options.window.fullscreen = unused.fullscreen;
        words.insert(words.end(), these->begin(), these->end());
        continue;
      } catch (const CLI::ParseError& e) {
        why = e.what();
        std::replace(why.begin(), why.end(), '\n', ' ');
        // The option's words name the key of the file.
        const std::string option = "--" + line.key + ": ";
        // For the key `scale`, a message that starts `--scale: ` comes out starting `scale: `, the
        // name the file uses. A message with another start stays as it is.
        if (why.rfind(option, 0) == 0) why = line.key + ": " + why.substr(option.size());
      }
    }
    warnings.push_back({line.line, settings.shown + ":" + std::to_string(line.line) + ": " + why});
  }
  // Stable, so that warnings of the same line keep their order, those that came with `settings`
  // first.
  std::stable_sort(
      warnings.begin(), warnings.end(),
      [](const SettingWarning& a, const SettingWarning& b) { return a.line < b.line; });
  for (const SettingWarning& warning : warnings) {
    err << "tale: warning: " << warning.text << "\n";
  }
  return words;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args,
                                   const SettingsRead& settings, std::ostream& out,
                                   std::ostream& err) {
  ParsedCommandLine result;
  ReaderOptions& options = result.reader;
  // Everything after the first "--" is the command tail, never an option or the folder.
  auto split = std::find(args.begin(), args.end(), "--");
  // Stops short of the first "--"; a later one belongs to the tail: `story -- A -- B` gives the
  // tail A, --, B.
  const std::vector<std::string> own(args.begin(), split);
  // Must run before the command line's parse, which writes the same options: the other way round,
  // the file would win. It also comes ahead of --help, so the file's warnings are told on `err`
  // even then.
  result.optionWords = applySettings(settings, options, err);
  result.optionWords.insert(result.optionWords.end(), own.begin(), own.end());
  if (split != args.end()) options.tailWords.assign(std::next(split), args.end());

  CLI::App cli(description, "tale");
  // The statuses that every command shares close the manual; CLI11 ends it with a line end.
  std::string statuses = exit_status::manualSection();
  statuses.pop_back();
  cli.footer(std::string(footer) + "\n" + statuses);
  cli.formatter(std::make_shared<ManualFormatter>());
  cli.set_help_flag("-h,--help", "this manual");
  cli.set_version_flag("--version", std::string("tale ") + TALE_VERSION, "the version of tale");
  GivenWords given;
  addOptions(cli, options, given);
  cli.add_flag("--print-config", result.printConfig,
               "print the settings in force as a settings file, and stop");
  cli.add_flag("--list-voices", result.listVoices, "list the voices that --voice takes, and stop");
  // Reaches only the options added so far, so it has to stay after the last add_flag.
  // ManualFormatter prints the group's name as the section's heading.
  for (CLI::Option* option : cli.get_options()) option->group("OPTIONS");
  result.exitStatus = parseOwnArguments(cli, own, out, err);
  if (result.exitStatus) return result;
  // Copied only when the flag was on the command line: given.fullscreen starts as false and would
  // otherwise undo a full screen turned on in the settings.
  if (cli.count("--fullscreen") > 0) options.window.fullscreen = given.fullscreen;
  if (auto applied = applyGivenWords(given, options); !applied) {
    result.exitStatus = usageError(err, applied.error().message);
  }
  return result;
}

}  // namespace tale::app
