#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <system_error>
#include <type_traits>
#include <utility>

#include "frontend/headless/headless_host.h"

namespace tale::app {

namespace {

constexpr const char* description =
    "NAME\n"
    "    tale - read the short illustrated stories of the early PC era\n"
    "\n"
    "SYNOPSIS\n"
    "    tale [OPTIONS] [FOLDER] [-- WORD...]\n"
    "    tale pic asm|disasm|render ...\n"
    "    tale check FOLDER\n"
    "    tale export FOLDER -o DIR [OPTIONS]\n"
    "\n"
    "DESCRIPTION\n"
    "    A story is a folder: credits, a banner picture, the story text and its NAME.PIC\n"
    "    pictures. tale shows the title screen, then the story page by page, a picture above\n"
    "    and seven rows of text below, as a CGA on a composite or an RGB monitor, or a PCjr,\n"
    "    showed it. FOLDER defaults to the current folder when it holds a story, else to the\n"
    "    story that comes with tale. On a CGA the story first asks whether an RGB monitor is\n"
    "    attached: Y for RGB, any other key for composite.\n"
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

// An option that takes one of a few words, each standing for a value of `target`.
template <class T>
CLI::Option* addWords(CLI::App& cli, const std::string& name, T& target,
                      std::vector<std::pair<std::string, std::type_identity_t<T>>> words,
                      const std::string& help) {
  std::vector<std::string> names;
  names.reserve(words.size());
  for (const auto& [word, value] : words) names.push_back(word);
  auto store = [&target, words](const std::string& given) {
    for (const auto& [word, value] : words) {
      if (word == given) target = value;
    }
  };
  return cli.add_option_function<std::string>(name, store, help)->check(CLI::IsMember(names));
}

// What the options are given as, where it needs a look of its own after the parse.
struct GivenWords {
  std::string folder;
  std::optional<std::string> stack;
  std::optional<std::string> keys;
};

void addReadingOptions(CLI::App& cli, ReaderOptions& options, GivenWords& given) {
  cli.add_option("FOLDER", given.folder, "the story folder (default: the current folder)");
  addWords(cli, "--machine", options.machine,
           {{"cga", pc::MachineKind::cga}, {"pcjr", pc::MachineKind::pcjr}},
           "the machine: cga (asks for the monitor) or pcjr");
  cli.add_option("--stack", given.stack, "stack reserve size in bytes, as the tail word %N would");
  std::vector<std::pair<std::string, const frontend::Frontend*>> frontends{{"auto", nullptr}};
  for (const frontend::Frontend& f : frontend::frontends()) frontends.emplace_back(f.name, &f);
  const std::vector<std::string> words = frontend::frontendNames();
  std::string names;
  for (size_t i = 0; i < words.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  }
  addWords(cli, "--frontend", options.frontend, frontends, "where to read: " + names);
  cli.add_option("--keys", given.keys, "headless: the keys in order, separated by commas");
  cli.add_option("--dump", options.dumpFolder,
                 "headless: write the screen at every key wait into DIR");
}

void addScreenOptions(CLI::App& cli, ReaderOptions& options) {
  addWords(cli, "--composite", options.screen.composite,
           {{"ntsc", screen::CompositeMode::ntsc}, {"flat", screen::CompositeMode::flat}},
           "composite colours: ntsc (with fringes) or flat");
  addWords(cli, "--cga-era", options.screen.era,
           {{"old", screen::CgaEra::old}, {"new", screen::CgaEra::late}},
           "the CGA board: old (before 1983) or new");
  cli.add_option("--scale", options.scale, "whole-number scale of the screen image, 1 to 8")
      ->check(CLI::Range(1, 8));
  addWords(cli, "--aspect", options.screen.aspect, {{"on", true}, {"off", false}},
           "correct the picture to the monitor's 4:3: on or off");
  addWords(cli, "--border", options.border, {{"on", true}, {"off", false}},
           "the border around the picture: on or off");
  cli.add_flag("--fullscreen", options.fullscreen, "window: start in full screen");
}

// The exit status when the parse ends the command (help, version, a bad option).
std::optional<int> parseOwnArguments(CLI::App& cli, const std::vector<std::string>& own,
                                     std::ostream& out, std::ostream& err) {
  try {
    // CLI11 takes a vector of arguments last to first.
    std::vector<std::string> reversed(own.rbegin(), own.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << cli.version() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string message = e.what();
    std::replace(message.begin(), message.end(), '\n', ' ');
    return usageError(err, message);
  }
  return std::nullopt;
}

// The words that need a look of their own; the first that is wrong fails.
Result<void> applyGivenWords(const GivenWords& given, ReaderOptions& options) {
  if (!given.folder.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(given.folder, ec)) {
      return Failure{"'" + given.folder + "' is not a folder"};
    }
    options.folder = given.folder;
  }
  if (given.stack) {
    const std::string& stack = *given.stack;
    if (stack.empty() || stack.find_first_not_of("0123456789") != std::string::npos) {
      return Failure{"--stack takes a number of bytes, not '" + stack + "'"};
    }
    options.tailWords.insert(options.tailWords.begin(), "%" + stack);
  }
  if (given.keys) {
    auto keys = frontend::parseKeyList(*given.keys);
    if (!keys) return Failure{"--keys: " + keys.error().message};
    options.keys = std::move(*keys);
  }
  if (options.dumpFolder && options.dumpFolder->empty()) options.dumpFolder.reset();
  if (options.scale) options.screen.scale = *options.scale;
  return {};
}

}  // namespace

int usageError(std::ostream& err, const std::string& message) {
  err << "tale: " << message << " (try 'tale --help')\n";
  return 2;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) {
  ParsedCommandLine result;
  ReaderOptions& options = result.reader;
  // Everything after the first "--" is the command tail, never an option or the folder.
  auto split = std::find(args.begin(), args.end(), "--");
  const std::vector<std::string> own(args.begin(), split);
  if (split != args.end()) options.tailWords.assign(std::next(split), args.end());

  CLI::App cli(description, "tale");
  cli.footer(footer);
  cli.set_version_flag("--version", std::string("tale ") + TALE_VERSION);
  GivenWords given;
  addReadingOptions(cli, options, given);
  addScreenOptions(cli, options);
  result.exitStatus = parseOwnArguments(cli, own, out, err);
  if (result.exitStatus) return result;
  if (auto applied = applyGivenWords(given, options); !applied) {
    result.exitStatus = usageError(err, applied.error().message);
  }
  return result;
}

}  // namespace tale::app
