#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "screen/numbered_name.h"
#include "support/run_command.h"
#include "support/subcommand.h"
#include "support/temp_folder.h"
#include "tests/tools/png_file.h"
#include "tools/commands.h"
#include "tools/story_export.h"

namespace tale::tools {
namespace {

namespace fs = std::filesystem;

using testing::Outcome;

Outcome exportStory(const std::vector<std::string>& args) {
  return testing::runSubcommand(runExportCommand, args);
}

// A story with HTML's special characters in its title and text. The reader waits at the
// monitor question (not on a PCjr), the title screen, the second marker, "THE  END" and the
// final prompt: four screens to export.
void writeStory(const testing::TempFolder& dir) {
  // The length is given because a plain C string would end at the first zero byte: 13 + 1, 5 + 1
  // and 5 + 1 make 26.
  dir.write("credits", std::string_view("Tom & <Jerry>\0by me\0third\0", 26));
  dir.write("banner", std::string_view("\xF5\x10\x10\x20\x20\xFF", 6));
  // This data holds zero bytes as well, so its length of 6 is given too.
  dir.write("A.PIC", std::string_view("\xF0\x00\x00\x9F\x87\xFF", 6));
  dir.write("story", "]A[First page with <b> & \"quotes\".\r]A[Second page.");
}

// Looks at the folder itself, not below it. The extension is compared with its dot and in the
// given letter case.
size_t countFiles(const fs::path& folder, const std::string& extension) {
  return static_cast<size_t>(std::count_if(
      fs::directory_iterator(folder), fs::directory_iterator(),
      [&](const fs::directory_entry& e) { return e.path().extension() == extension; }));
}

TEST(ExportCommand, WritesEveryScreenAndAnIndexWithTheTextsInOrder) {
  struct Case {
    const char* display;
    std::vector<std::string> options;
    int width, height;
  };
  const Case cases[] = {
      {"composite", {}, 640, 480},
      {"rgb", {"--aspect", "off"}, 640, 200},
      {"pcjr", {"--scale", "2", "--aspect", "off"}, 1280, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    testing::TempFolder dir;
    writeStory(dir);
    const fs::path out = dir / "out" / "story";  // its parent is missing too
    std::vector<std::string> args = {dir.path().string(), "-o", out.string(), "--display",
                                     c.display};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome r = exportStory(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(countFiles(out, ".png"), 4u);  // the monitor question is left out
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 6);  // index.html, .tale-export
    EXPECT_TRUE(fs::exists(out / ".tale-export"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), {}), 1);  // no staging left
    auto last = testing::readPngFile(out / "004.png");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->width, c.width);
    EXPECT_EQ(last->height, c.height);

    std::string html = dir.read("out/story/index.html");
    EXPECT_NE(html.find("<title>Tom &amp; &lt;Jerry&gt;</title>"), std::string::npos);
    EXPECT_EQ(html.find("<Jerry>"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    std::vector<size_t> places;
    for (const char* text :
         {"<html lang=\"en\">",
          "<h1>Tom &amp; &lt;Jerry&gt;</h1>\n<p class=\"author\">By by me</p>\n<section",
          "src=\"001.png\"", "third", "src=\"002.png\"",
          "First page with &lt;b&gt; &amp; &quot;quotes&quot;.", "src=\"003.png\"", "Second page.",
          "THE  END", "src=\"004.png\"", "Press ENTER to read the story again."}) {
      places.push_back(html.find(text));
      EXPECT_NE(places.back(), std::string::npos) << text;
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    EXPECT_EQ(std::count(html.begin(), html.end(), '<') - std::count(html.begin(), html.end(), '>'),
              0);
    EXPECT_NE(html.find("alt=\"Screen 3 of Tom &amp; &lt;Jerry&gt;"), std::string::npos);
  }
}

// Every screen of the bundled story, rendered and encoded on many threads at once, decodes to
// the very image of that screen, in order, on every display and whether by palette or RGB.
TEST(ExportCommand, EachPngDecodesToItsScreen) {
  // Pairs the option's spelling on the command line with the value that the test's own rendering
  // uses.
  struct Case {
    const char* display;
    display::DisplayKind kind;
  };
  const Case cases[] = {{"composite", display::DisplayKind::composite},
                        {"rgb", display::DisplayKind::rgb},
                        {"pcjr", display::DisplayKind::pcjr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    testing::TempFolder dir;
    Outcome r =
        exportStory({TALE_BUNDLED_STORY, "-o", (dir / "out").string(), "--display", c.display});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the display is set; the command likewise got no other option, so both sides render with
    // defaults.
    ExportSettings settings;
    settings.display = c.kind;
    screen::ScreenRenderer renderer;
    screen::Image image;
    size_t screens = 0;
    // Reads the story again and calls back at each screen. The counter goes up once a call, so the
    // n-th screen is compared with the n-th file.
    Result<ExportOutcome> read = readStoryThrough(
        TALE_BUNDLED_STORY, settings,
        [&](const pc::VideoAdapter& video, const pc::TextGrid&) -> Result<void> {
          renderer.render(video, exportedScreenOptions(settings), image);
          auto png = testing::readPngFile(dir / "out" / (screen::numberedStem(++screens) + ".png"));
          // The test for png comes first, so a missing file fails the check instead of being
          // dereferenced. EXPECT is used because ASSERT returns nothing, which a lambda with a
          // Result to return cannot do.
          EXPECT_TRUE(png && png->rgb == image.rgb) << "screen " << screens;
          return {};
        });
    ASSERT_TRUE(read);
    // Guards against a reading that stops early and compares next to nothing; the count after it
    // rules out surplus PNGs.
    EXPECT_GT(screens, 10u);
    EXPECT_EQ(countFiles(dir / "out", ".png"), screens);
  }
}

TEST(ExportCommand, RefusesBadCommandLinesAndKeepsAnExistingFolderAsItWas) {
  testing::TempFolder dir;
  writeStory(dir);
  dir.write("afile", "keep");
  const std::string story = dir.path().string();
  // In order: no arguments, no output, an output that is a file, a missing story, an unknown
  // display, an unknown composite kind, and a scale of zero. All count as usage errors here, even
  // the missing story.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {story},
      {story, "-o", (dir / "afile").string()},
      {(dir / "none").string(), "-o", (dir / "x").string()},
      {story, "-o", (dir / "x").string(), "--display", "vga"},
      {story, "-o", (dir / "x").string(), "--composite", "pal"},
      {story, "-o", (dir / "x").string(), "--scale", "0"},
  };
  for (const auto& args : lines) {
    Outcome r = exportStory(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("tale export"), std::string::npos) << r.err;
  }
  EXPECT_EQ(dir.read("afile"), "keep");
  // Four of the command lines name this folder, and none may have made it.
  EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST(ExportCommand, ReplacesAnEarlierExportAndNothingElse) {
  testing::TempFolder dir;
  writeStory(dir);
  const std::string story = dir.path().string(), site = (dir / "site").string();
  // An earlier export of a longer story: its last screens must not stay.
  for (const char* name : {"index.html", "001.png", "005.png", "1000.png", ".tale-export"}) {
    dir.write(std::string("site/") + name, "old");
  }
  ASSERT_EQ(exportStory({story, "-o", site}).status, 0);
  EXPECT_EQ(countFiles(dir / "site", ".png"), 4u);
  EXPECT_FALSE(fs::exists(dir / "site/005.png"));
  EXPECT_FALSE(fs::exists(dir / "site/1000.png"));
  EXPECT_NE(dir.read("site/index.html"), "old");

  // Anything that an export did not write keeps the export out, and stays as it was.
  for (const char* foreign : {"notes.txt", "0001.png", "cover.png"}) {
    dir.write(std::string("site/") + foreign, "mine");
    Outcome r = exportStory({story, "-o", site});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tale export: '" + site + "' holds '" + foreign +
                         "', which no export wrote: give a new or an empty folder, or one that "
                         "an export made\n");
    EXPECT_EQ(dir.read(std::string("site/") + foreign), "mine");
    EXPECT_EQ(countFiles(dir / "site", ".png"), 4u + (std::string(foreign).ends_with(".png")));
    fs::remove(dir / "site" / foreign);
  }
}

// A story file that is there but that the reader will not open (here a link out of the
// folder) is told once, as the reading tells it, and the export goes on without it.
TEST(ExportCommand, TellsOfAStoryFileItCannotReadAndGoesOn) {
  testing::TempFolder dir, outside;
  writeStory(dir);
  outside.write("A.PIC", dir.read("A.PIC"));
  fs::remove(dir / "A.PIC");
  fs::create_symlink(outside / "A.PIC", dir / "A.PIC");
  Outcome r = exportStory({dir.path().string(), "-o", (dir / "out").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "tale export: cannot read the story's file 'A.PIC': it is a link that leads outside "
            "the story folder; the reader takes it as missing\n");
  EXPECT_EQ(countFiles(dir / "out", ".png"), 4u);
}

// The samples of a WAV file as the export writes them: 16-bit mono after a 44-byte header.
std::vector<int16_t> waveSamples(const std::string& wave) {
  std::vector<int16_t> samples(wave.size() < 44 ? 0 : (wave.size() - 44) / 2);
  if (!samples.empty()) std::memcpy(samples.data(), wave.data() + 44, samples.size() * 2);
  return samples;
}

// The audiobook is made by the tale binary, which loads the speech module.
TEST(ExportAudio, EachScreenWithWordsSoundsBesideItsPictureAndThePagePlaysThem) {
  testing::TempFolder dir;
  dir.write("credits", std::string_view("Moss\0Ann\0", 9));
  dir.write("A.PIC", std::string_view("\xF0\x00\x00\x9F\x87\xFF", 6));
  // The title screen, a picture alone, a page of words with THE END, the final prompt.
  dir.write("story", "]A[]A[Moss sat in the sun all day long.\rHe smiled at the sky.");
  const fs::path out = dir / "book";
  // An earlier export's sound beyond this story's screens must not stay.
  dir.write("book/.tale-export", "");
  dir.write("book/009.wav", "old");
  auto r = testing::runTale("export --audio " + testing::quoted(dir.path().string()) + " -o " +
                            testing::quoted(out.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(fs::exists(out / "009.wav"));
  const std::string html = dir.read("book/index.html");
  std::vector<std::string> sounded;
  for (size_t n = 1; fs::exists(out / (screen::numberedStem(n) + ".png")); ++n) {
    const std::string wav = screen::numberedStem(n) + ".wav";
    const bool referenced = html.find("<audio src=\"" + wav + "\"") != std::string::npos;
    EXPECT_EQ(referenced, fs::exists(out / wav)) << wav;
    if (fs::exists(out / wav)) sounded.push_back(wav);
  }
  // Every screen but the picture alone speaks, and none is silence.
  EXPECT_EQ(sounded, (std::vector<std::string>{"001.wav", "003.wav", "004.wav"}));
  EXPECT_EQ(countFiles(out, ".wav"), sounded.size());
  std::vector<size_t> lengths;
  for (const std::string& wav : sounded) {
    const std::string wave = dir.read("book/" + wav);
    ASSERT_EQ(wave.substr(0, 4), "RIFF") << wav;
    const std::vector<int16_t> samples = waveSamples(wave);
    EXPECT_TRUE(std::ranges::any_of(samples, [](int16_t s) { return s > 1000 || s < -1000; }))
        << wav;
    lengths.push_back(samples.size());
  }
  // The page of two sentences says more than the final prompt's one line.
  EXPECT_GT(lengths[1], lengths[2]);
  EXPECT_NE(html.find("id=\"play\""), std::string::npos);
  EXPECT_NE(html.find("\"ended\""), std::string::npos);

  // Without --audio the page plays nothing, and the earlier export's sound goes.
  r = testing::runTale("export " + testing::quoted(dir.path().string()) + " -o " +
                       testing::quoted(out.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(countFiles(out, ".wav"), 0u);
  EXPECT_EQ(dir.read("book/index.html").find("<audio"), std::string::npos);
}

// Each screen is said by a process of its own, so its sound is the same bytes on one core as
// on all of them, whatever was said before it.
TEST(ExportAudio, TheSoundIsTheSameBytesOnOneCoreAndOnAll) {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  ASSERT_EQ(::sched_getaffinity(0, sizeof cores, &cores), 0);
  int first = 0;
  while (!CPU_ISSET(first, &cores)) ++first;
  testing::TempFolder dir;
  dir.write("credits", std::string_view("Moss\0Ann\0", 9));
  dir.write("A.PIC", std::string_view("\xF0\x00\x00\x9F\x87\xFF", 6));
  dir.write("story",
            "]A[Moss sat in the sun.]A[He smiled at the sky, and the sky was blue.]A[A kite "
            "flew over the hill.]A[Night came, and the owl woke.");
  const std::string story = testing::quoted(dir.path().string());
  auto one =
      testing::runTale("export --audio " + story + " -o " + testing::quoted((dir / "one").string()),
                       testing::noSettings + " taskset -c " + std::to_string(first));
  ASSERT_EQ(one.status, 0) << one.output;
  auto all = testing::runTale("export --audio " + story + " -o " +
                              testing::quoted((dir / "all").string()));
  ASSERT_EQ(all.status, 0) << all.output;
  ASSERT_GE(countFiles(dir / "one", ".wav"), 4u);
  EXPECT_EQ(countFiles(dir / "all", ".wav"), countFiles(dir / "one", ".wav"));
  for (const auto& entry : fs::directory_iterator(dir / "one")) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".wav")) continue;
    EXPECT_TRUE(dir.read("one/" + name) == dir.read("all/" + name)) << name;
  }
}

TEST(ExportAudio, RefusesWhatItCannotSayAndWritesNothing) {
  testing::TempFolder dir;
  writeStory(dir);
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"--audio --voice no-such-voice", 1, "tale export: --audio: "},
      {"--audio --speech-rate 20", 2, "--speech-rate"},
      {"--voice en", 2, "--voice and --speech-rate are for --audio"},
      {"--audio --web", 2, "--audio is for the pictures' export"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    auto r = testing::runTale("export " + c.arguments + " " + testing::quoted(dir.path().string()) +
                              " -o " + testing::quoted((dir / "book").string()));
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "book"));
  }
}

TEST(ExportCommand, HelpIsAManualPage) {
  Outcome r = exportStory({"--help"});
  // Asking for help is no error: status 0, and the text goes to the normal output.
  EXPECT_EQ(r.status, 0);
  for (const char* section : {"NAME", "SYNOPSIS", "OPTIONS", "EXIT STATUS"}) {
    EXPECT_NE(r.out.find(section), std::string::npos) << section;
  }
}

}  // namespace
}  // namespace tale::tools
