// `tale export FOLDER -o DIR`: a story read through and written out as one PNG a screen and an
// index.html that shows them in order with their text; with --audio, each screen's speech too.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "base/exit_status.h"
#include "base/interruption.h"
#include "frontend/speech/speech_module.h"
#include "frontend/speech/spoken_words.h"
#include "screen/cp437.h"
#include "screen/numbered_name.h"
#include "screen/png.h"
#include "shelf/shelf_entries.h"
#include "story/file_io.h"
#include "story/picture_render.h"
#include "story/reported_opens.h"
#include "story/story_path.h"
#include "story/story_title.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/diagnostic.h"
#include "tools/display_options.h"
#include "tools/export_html.h"
#include "tools/folder_output.h"
#include "tools/job_pool.h"
#include "tools/option_checks.h"
#include "tools/speech_workers.h"
#include "tools/staged_folder.h"
#include "tools/story_export.h"
#include "tools/web_page_files.h"
#include "tools/web_site_export.h"
#include "tools/web_story_export.h"

namespace tale::tools {

namespace {

// The manual after its synopsis's display.
constexpr const char* manualAfterDisplay =
    " [--scale N]\n"
    "                [--aspect on|off] [--composite ntsc|flat]\n"
    "                [--audio] [--voice NAME] [--speech-rate WORDS_PER_MINUTE]\n"
    "    tale export --web FOLDER|SHELF -o DIR\n"
    "\n"
    "DESCRIPTION\n"
    "    Reads the story in FOLDER through, as a reader pressing a key at every page would:\n"
    "    the title screen, every page and the final prompt. Each screen becomes one PNG in\n"
    "    DIR (001.png, 002.png, ...; each carries its text in its Description), and\n"
    "    DIR/index.html shows them in order with each screen's text beside its picture,\n"
    "    under the story's title and its author (the first two lines of the credits). The\n"
    "    page's language is given as English, its own words. The monitor question of a\n"
    "    CGA is answered (Y for rgb, N for composite) and left out of the export.\n"
    "\n"
    "    With --audio, each screen with words is also read aloud into a sound file beside\n"
    "    its PNG (001.wav, ...: 16-bit mono WAV, said by espeak-ng), and index.html becomes\n"
    "    an audiobook: its Read aloud button shows one screen at a time, plays its speech\n"
    "    and turns the page when it ends. Space, Enter, the right arrow or a tap on the\n"
    "    picture turn the page; the left arrow goes back; Escape stops.\n"
    "\n"
    "    With --web, DIR/index.html instead reads the story interactively in a browser, as\n"
    "    tale does: DIR holds the page, its script and style, tale.js (the reader itself)\n"
    "    and story.js (the story's credits, banner, story and NAME.PIC files, as far as the\n"
    "    reader reads them). Put DIR on any static web host, or open index.html from a file.\n"
    "    The reader chooses the machine and the monitor on the page.\n"
    "\n"
    "    With --web and a shelf (a folder of story folders and zip archives), DIR is a site:\n"
    "    index.html shows every story's banner (drawn for the display given), title and\n"
    "    author, opens its page and offers it as a zip archive; each story's page,\n"
    "    story-NAME.html, reads it with the one copy of the reader that the site shares and\n"
    "    shows its banner where a link to it is shared. Over http(s) the site installs as an\n"
    "    app and reads offline.\n"
    "\n"
    "    DIR is made if it is missing, or may be an empty folder. Everything is written to a\n"
    "    staging folder first and put in place at the end, so a failed or interrupted export\n"
    "    leaves DIR as it was. An export marks its folder with a hidden file, .tale-export,\n"
    "    and an export into the folder of an earlier one replaces it whole, the screens it\n"
    "    had beyond this story's included. Any other DIR is refused: one without the mark\n"
    "    (a folder of your own that holds an index.html, say), or that holds a file that no\n"
    "    export wrote, so that nothing an export did not write is ever replaced or removed.\n"
    "\n"
    "OPTIONS\n"
    "    --display KIND    the display, composite unless it is given; or --machine and\n"
    "                      --monitor, as the reader takes them\n"
    "    --scale N         whole-number scale of the images, 1 to 8 (default 1)\n"
    "    --aspect on|off   correct to the monitor's 4:3 (640 x 480 at scale 1) or not\n"
    "                      (640 x 200); default on\n"
    "    --composite MODE  composite colours: ntsc, with the fringes where patterns change\n"
    "                      (the default), or flat\n"
    "    --audio           each screen's speech beside its picture, and a page that plays\n"
    "                      them in turn\n"
    "    --voice NAME      the voice of --audio, a name that tale --list-voices gives\n"
    "    --speech-rate N   its words per minute, 80 to 450 (default espeak-ng's own)\n"
    "    --web             a page that reads the story, in place of its pictures\n";

std::string manual() {
  return std::string(
             "NAME\n"
             "    tale export - a story as pictures and a web page, to share and read "
             "anywhere\n"
             "\n"
             "SYNOPSIS\n"
             "    tale export FOLDER|ARCHIVE.zip -o DIR [--display ") +
         display::wordList(display::displayWords(), "|") + "]" + manualAfterDisplay;
}

const Usage usage{"tale export", "tale export --help"};

int badUsage(std::ostream& err, const std::string& message) {
  return tools::badUsage(err, usage, message);
}

constexpr std::string_view indexName = "index.html";

constexpr std::string_view imageExtension = ".png";
constexpr std::string_view audioExtension = ".wav";

std::string pageName(size_t number, std::string_view extension = imageExtension) {
  return screen::numberedStem(number) + std::string(extension);
}

// The number of a screen's file as an export names it ("007.png" and "007.wav" are 7), else
// none.
std::optional<size_t> pageNumber(const std::string& name, std::string_view extension) {
  constexpr size_t mostDigits = 18;  // far more pages than any story has, and no overflow
  const size_t stem = name.size() - std::min(name.size(), extension.size());
  if (!name.ends_with(extension) || stem == 0 || stem > mostDigits ||
      !std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(stem),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const size_t number = std::stoull(name.substr(0, stem));
  if (pageName(number, extension) != name) return std::nullopt;
  return number;
}

// Whether an export writes files of that name: the index, the numbered screens and their
// speech.
bool exportWrites(const std::string& name) {
  return name == indexName || pageNumber(name, imageExtension).has_value() ||
         pageNumber(name, audioExtension).has_value();
}

// Whether a web export writes files of that name: the page's and the story's script.
bool webExportWrites(const std::string& name) {
  return name == storyScriptName ||
         std::ranges::any_of(webPageFiles(),
                             [&](const story::FileView& f) { return f.name == name; });
}

// Any kind of export (screens, a page, a site) replaces an earlier one of any kind whole.
bool anyExportWrites(const std::string& name) {
  return exportWrites(name) || webExportWrites(name) || webSiteWrites(name);
}

const OutputKind exportKind{
    "export", "an export",
    FolderMarker{".tale-export",
                 "This folder was written by tale export, which replaces it whole when it is "
                 "given this folder again.\n"},
    anyExportWrites};

screen::CompositeMode compositeMode(const std::string& word) {
  return word == "flat" ? screen::CompositeMode::flat : screen::CompositeMode::ntsc;
}

// What a worker keeps from one screen to the next: the renderer's tables, the image's storage,
// which the encoder works in, and the encoder's, so that the screens after its first allocate
// nothing large (freeing and mapping large blocks again on every core costs more than the
// encoding).
class ScreenWriter {
 public:
  Result<void> write(const StagedFolder& folder, const std::string& name,
                     const pc::VideoAdapter& video, const screen::ScreenOptions& options,
                     const std::string& description) {
    const screen::FrameSize size = screen::outputSize(options);
    image_.rgb.reserve(screen::pngWorkSpaceBytes(size.width, size.height));
    renderer_.render(video, options, image_);
    Result<std::span<const uint8_t>> png = encoder_.encodeInPlace(image_, description);
    if (!png) {
      return Failure{"cannot write '" + (folder.path() / name).string() +
                     "': " + png.error().message};
    }
    return folder.write(name, story::asText(*png));
  }

 private:
  screen::ScreenRenderer renderer_;
  screen::Image image_;
  screen::PngEncoder encoder_;
};

// The speech module that says --audio's words; it is tried on an empty text, so that a voice
// it does not have is told before anything is written.
Result<const frontend::speech::SpeechModule*> openAudio(
    const frontend::speech::SpeechChoice& voice) {
  Result<const frontend::speech::SpeechModule*> module = frontend::speech::openSpeech();
  if (!module) return module.error();
  if (Result<frontend::speech::SpokenSamples> tried = (*module)->synthesise("", voice); !tried) {
    return tried.error();
  }
  return *module;
}

// How many screens are rendered at once: one a core, as many as fit together in the memory
// given to them. A worker keeps the image it renders (3 bytes a pixel, in which an image of many
// colours is encoded) and the PNG it encodes from it, with an index a pixel when the image has
// few colours: some 4.7 bytes a pixel in all as measured; at --scale 8 that is 92 MB a worker.
unsigned screenWorkers(screen::FrameSize size, unsigned cores) {
  constexpr uint64_t screensInFlightBytes = uint64_t{192} << 20;
  const uint64_t workerBytes = uint64_t(size.width) * uint64_t(size.height) * 47 / 10;
  const uint64_t fit = screensInFlightBytes / std::max<uint64_t>(workerBytes, 1);
  return static_cast<unsigned>(std::clamp<uint64_t>(fit, 1, cores));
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

// The credits' title; without credits the folder's or the archive's name stands for it.
std::string storyTitleOf(pc::StorySource& story, const std::string& folder) {
  std::string title = story::creditsTitle(story);
  return title.empty() ? story::storyFileName(folder) : title;
}

// The staging folder of `output`, or the exit status once its one line is said: an -o that
// names a file is bad usage, a folder that no export made a refusal, any other failure one of
// not being able to write.
Result<std::unique_ptr<StagedFolder>, int> openStaging(const std::string& output,
                                                       std::ostream& err) {
  auto staging = openOwnedOutput(output, exportKind);
  if (staging) return std::move(*staging);
  if (staging.error().targetIsAFile) return badUsage(err, "-o: " + staging.error().message);
  err << "tale export: " << staging.error().message << "\n";
  return staging.error().refused ? exit_status::refused : exit_status::failed;
}

int exportWebPage(pc::StorySource& story, const std::string& folder, const std::string& output,
                  std::ostream& err) {
  if (webPageFiles().empty()) {
    err << "tale export: this tale carries no web page (scripts/web.sh builds one; a build "
           "configured with TALE_WEB_PAGE carries it)\n";
    return exit_status::failed;
  }
  std::vector<story::FileBytes> files = publishedStoryFiles(story);
  auto staging = openStaging(output, err);
  if (!staging) return staging.error();
  const std::unique_ptr<StagedFolder> staged = std::move(*staging);
  Result<void> written =
      writeWebStory(webPageFiles(), storyTitleOf(story, folder), files, staged->path());
  if (written) written = staged->commit();
  if (written) {
    std::vector<std::string> names = {std::string(storyScriptName)};
    for (const story::FileView& file : webPageFiles()) names.emplace_back(file.name);
    written = removeStaleFiles(output, exportKind, names);
  }
  if (!written) {
    err << "tale export: " << written.error().message << "\n";
    return exit_status::failed;
  }
  return exit_status::done;
}

// A story whose files that are there but cannot be read are each told on `err` once, as the
// reader tells them: the export goes on without them, as the reading does.
std::shared_ptr<pc::StorySource> reportedStory(std::shared_ptr<pc::StorySource> story,
                                               std::ostream& err) {
  return std::make_shared<story::ReportedOpens>(std::move(story), [&err](const std::string& line) {
    err << "tale export: " << line << "\n";
  });
}

// A shelf as a site: its stories as the shelf reads them, what is no story left off with a
// note.
int exportWebSite(const std::string& folder, const std::string& output,
                  display::DisplayKind display, screen::CompositeMode composite,
                  std::ostream& err) {
  if (webPageFiles().empty()) {
    err << "tale export: this tale carries no web page (scripts/web.sh builds one; a build "
           "configured with TALE_WEB_PAGE carries it)\n";
    return exit_status::failed;
  }
  shelf::ShelfScan scan = shelf::scanShelf(folder);
  for (const std::string& note : scan.notes) err << "tale export: " << note << "\n";
  if (scan.entries.empty()) {
    err << "tale export: '" << folder << "' holds no story to publish\n";
    return exit_status::failed;
  }
  std::vector<SiteStory> stories;
  for (const shelf::ShelfEntry& entry : scan.entries) {
    Result<std::shared_ptr<pc::StorySource>> story = shelf::openShelfStory(entry);
    if (!story) {
      err << "tale export: " << story.error().message << "\n";
      return exit_status::failed;
    }
    const std::shared_ptr<pc::StorySource> files = reportedStory(*story, err);
    stories.push_back({entry.name, entry.title, entry.author, publishedStoryFiles(*files),
                       story::bannerImage(*files, display, composite, true)});
  }
  auto staging = openStaging(output, err);
  if (!staging) return staging.error();
  const std::unique_ptr<StagedFolder> staged = std::move(*staging);
  Result<std::vector<std::string>> written =
      writeWebSite(webPageFiles(), story::storyFileName(folder), stories, staged->path());
  Result<void> done = written ? staged->commit() : Result<void>(written.error());
  if (done) done = removeStaleFiles(output, exportKind, *written);
  if (!done) {
    err << "tale export: " << done.error().message << "\n";
    return exit_status::failed;
  }
  return exit_status::done;
}

}  // namespace

int runExportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App cli("tale export", "tale export");
  std::string folder, output, aspect = "on", composite = "ntsc";
  display::DisplayChoice chosen;
  chosen.choose(display::displayProfiles.front());
  int scale = 1;
  bool web = false, audio = false;
  frontend::speech::SpeechChoice voice;
  cli.add_option("FOLDER", folder, "the story folder");
  cli.add_flag("--web", web);
  cli.add_flag("--audio", audio);
  cli.add_option("--voice", voice.voice);
  cli.add_option("--speech-rate", voice.wordsPerMinute)
      ->check(wholeNumber(frontend::speech::slowestRate, frontend::speech::fastestRate));
  cli.add_option("-o,--output", output, "the folder to write");
  addDisplayOptions(cli, chosen, MonitorQuestion::answered);
  cli.add_option("--scale", scale)->check(wholeNumber(1, 8));
  cli.add_option("--aspect", aspect)->check(oneOf({"on", "off"}));
  cli.add_option("--composite", composite)->check(oneOf({"ntsc", "flat"}));
  if (auto done = parseArguments(cli, args, usage, manual(), out, err)) return *done;
  if (folder.empty()) return badUsage(err, "no story folder given");
  if (output.empty()) return badUsage(err, "no output folder given: -o DIR");
  if (web && audio) return badUsage(err, "--audio is for the pictures' export, not --web");
  if (!audio && (!voice.voice.empty() || voice.wordsPerMinute)) {
    return badUsage(err, "--voice and --speech-rate are for --audio");
  }
  const story::StoryPath path = story::classifyPath(folder);
  if (path.kind == story::PathKind::unreadable) {
    err << "tale export: " << path.why << "\n";
    return exit_status::failed;
  }
  if (web && path.kind == story::PathKind::shelf) {
    if (auto refusal = outputFolderRefusal(output, exportKind)) {
      err << "tale export: " << *refusal << "\n";
      return exit_status::refused;
    }
    return exportWebSite(folder, output, chosen.profile().kind, compositeMode(composite), err);
  }
  if (!path.isStory()) return badUsage(err, path.why);
  const std::shared_ptr<pc::StorySource> source = reportedStory(path.story, err);

  if (auto refusal = outputFolderRefusal(output, exportKind)) {
    err << "tale export: " << *refusal << "\n";
    return exit_status::refused;
  }
  if (web) return exportWebPage(*source, folder, output, err);
  const frontend::speech::SpeechModule* speech = nullptr;
  if (audio) {
    Result<const frontend::speech::SpeechModule*> opened = openAudio(voice);
    if (!opened) {
      err << "tale export: --audio: " << opened.error().message << "\n";
      return exit_status::failed;
    }
    speech = *opened;
  }

  ExportSettings settings;
  settings.display = chosen.profile().kind;
  settings.screen.scale = scale;
  settings.screen.aspect = aspect == "on";
  settings.screen.composite = compositeMode(composite);

  auto staging = openStaging(output, err);
  if (!staging) return staging.error();
  const std::unique_ptr<StagedFolder> staged = std::move(*staging);

  std::vector<ExportedPage> pages;
  std::vector<SpeechFile> speechFiles;  // said once the screens are written
  // The screens are rendered, encoded and written on every core (as many as their memory
  // allows) while the story reads on:
  // the reading hands on no more than the adapter's state to copy. What the jobs use is made
  // before the pool, so that it outlives the workers however this ends.
  const screen::ScreenOptions options = exportedScreenOptions(settings);
  const screen::FrameSize size = screen::outputSize(options);
  const unsigned workers = screenWorkers(size, usableCores());
  std::vector<ScreenWriter> screenWriters(workers);
  JobPool writers(workers);
  Result<ExportOutcome> outcome = readStoryThrough(
      source, settings,
      [&](const pc::VideoAdapter& video, const pc::TextGrid& text) -> Result<void> {
        std::string said = speech ? frontend::speech::spokenText(text) : std::string();
        pages.push_back({pageName(pages.size() + 1),
                         said.empty() ? std::string() : pageName(pages.size() + 1, audioExtension),
                         size.width, size.height, pageLines(text)});
        // Copied once, for the job to hold however the job is moved.
        if (!said.empty()) speechFiles.push_back({pages.back().audio, std::move(said)});
        auto write = [&, name = pages.back().image,
                      state = std::make_shared<const pc::VideoAdapter>(video),
                      description = screen::textGridText(text)](unsigned worker) -> Result<void> {
          return screenWriters[worker].write(*staged, name, *state, options, description);
        };
        // A job failed: finish() below says how.
        if (!writers.add(std::move(write))) return Failure{"a screen could not be written"};
        return {};
      });
  // A worker's exception goes on from here, as if the reading had thrown it.
  if (const Result<void> written = writers.finish(); !written) outcome = written.error();
  if (outcome && speech) {
    const unsigned sayers = speechWorkers(speechFiles.size(), usableCores());
    if (Result<void> said = writeSpeechFiles(*staged, speechFiles, *speech, voice, sayers); !said) {
      outcome = said.error();
    }
  }
  if (!outcome) {
    err << "tale export: " << outcome.error().message << "\n";
    return exit_status::failed;
  }
  if (!outcome->finished) {
    err << "tale export: the story in '" << folder << "' did not end within " << settings.maxWaits
        << " pages\n";
    return exit_status::failed;
  }

  Result<void> index = staged->write(
      std::string(indexName),
      exportIndexHtml(storyTitleOf(*source, folder), story::creditsLine(*source, 1), pages));
  // A signal that came meanwhile ends the export before anything is put in place.
  throwIfInterrupted();
  if (index) index = staged->commit();
  if (index) {
    std::vector<std::string> written = {std::string(indexName)};
    for (const ExportedPage& page : pages) {
      written.push_back(page.image);
      if (!page.audio.empty()) written.push_back(page.audio);
    }
    index = removeStaleFiles(output, exportKind, written);
  }
  if (!index) {
    err << "tale export: " << index.error().message << "\n";
    return exit_status::failed;
  }
  return exit_status::done;
}

}  // namespace tale::tools
