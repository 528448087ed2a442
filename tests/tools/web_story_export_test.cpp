// `tale export --web`'s pieces: which files of a story folder are published and how far, the
// script that carries them, and the page written with them all at once.
#include "tools/web_story_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/subcommand.h"
#include "support/temp_folder.h"
#include "tools/commands.h"
#include "tools/web_page_files.h"

namespace tale::tools {
namespace {

// The braces hold two iterators, which cannot become bytes, so the vector's range constructor is
// chosen and not its list of elements. A view made with its length keeps the NUL bytes in it; one
// made from a bare literal ends at the first NUL.
std::vector<uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(WebStoryExport, PublishesTheReadersFilesAsFarAsItReads) {
  std::vector<story::FileBytes> folder = {
      {"Credits", bytesOf("T\0A\0C\0")},
      {"story", std::vector<uint8_t>(20000, 'x')},  // longer than the reader ever reads
      {"KITE.pic", bytesOf("pic")},
      {"notes.txt", bytesOf("the author's notes")},
      {"PIC", bytesOf("a name that only ends in PIC")},
      {"caf\xc3\xa9.PIC", bytesOf("no marker names it")},
  };
  // The folder is moved into the story, so the checks below can look only at what
  // publishedStoryFiles returns.
  story::MemoryFolder story(std::move(folder));
  std::vector<story::FileBytes> files = publishedStoryFiles(story);
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const auto& f : files) names.push_back(f.name);
  // The names keep the case they have in the folder, but not its order: KITE.pic, given after
  // story, comes before it here.
  EXPECT_EQ(names, (std::vector<std::string>{"Credits", "KITE.pic", "story"}));
  // Index 2 is story by the order checked above; its 20,000 bytes are cut to 8,192.
  EXPECT_EQ(files[2].bytes.size(), 8192u);
}

TEST(WebStoryExport, TheScriptCarriesNamesAndBytesSafely) {
  // The three bytes 00 FF 10 split into the six-bit values 0, 15, 60 and 16, which are the base64
  // digits A, P, 8 and Q.
  const std::vector<story::FileBytes> files = {{"A\"B.PIC", {0x00, 0xFF, 0x10}}, {"story", {}}};
  const std::string script = storyScript("Moss </script> \\ \"Moon\"", files);
  // In a JavaScript string \/ reads as a plain slash, so the title keeps its meaning while the
  // script's text never holds the tag that would end a script element.
  EXPECT_NE(script.find(R"(name: "Moss <\/script> \\ \"Moon\"")"), std::string::npos) << script;
  EXPECT_NE(script.find(R"({ name: "A\"B.PIC", base64: "AP8Q" })"), std::string::npos) << script;
  // An empty file keeps its entry, so the page can tell it from a file the story does not have.
  EXPECT_NE(script.find(R"({ name: "story", base64: "" })"), std::string::npos) << script;
}

TEST(WebStoryExport, WritesThePageWithTheStoryAndItsTitle) {
  testing::TempFolder out;
  const std::string index =
      "<head><title>tale</title></head><script src=\"tale.js\"></script>\n"
      "<script src=\"tale-glue.js\"></script>";
  const std::string glue = "glue";
  // The views only point into index and glue, so both strings must outlive the export.
  const std::vector<story::FileView> page = {
      {"index.html", {reinterpret_cast<const uint8_t*>(index.data()), index.size()}},
      {"tale-glue.js", {reinterpret_cast<const uint8_t*>(glue.data()), glue.size()}},
  };
  const std::vector<story::FileBytes> files = {{"story", bytesOf("Once.\r")}};
  ASSERT_TRUE(writeWebStory(page, "Fish & Chips", files, out.path()));
  // Scripts without async or defer run in page order, so story.js has to stand before tale-glue.js
  // for the story to be there when the glue starts.
  EXPECT_EQ(out.read("index.html"),
            "<head><title>Fish &amp; Chips \u2014 tale</title></head><script "
            "src=\"tale.js\"></script>\n<script src=\"story.js\"></script>\n<script "
            "src=\"tale-glue.js\"></script>");
  EXPECT_EQ(out.read("tale-glue.js"), "glue");
  // The six bytes of "Once.\r" make exactly eight base64 digits, without padding.
  EXPECT_NE(out.read("story.js").find("T25jZS4N"), std::string::npos);
}

// The page has a title to fill but no script tag to put the story's beside. The empty folder shows
// that the refusal comes before the first file is written.
TEST(WebStoryExport, APageWithNoPlaceForTheStoryWritesNothing) {
  testing::TempFolder out;
  const std::string index = "<title>tale</title>";
  const std::vector<story::FileView> page = {
      {"index.html", {reinterpret_cast<const uint8_t*>(index.data()), index.size()}}};
  EXPECT_FALSE(writeWebStory(page, "T", {}, out.path()));
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

// The command itself: it keeps out of a folder that holds what no web export wrote (the screens
// of a picture export included), and replaces an earlier web export.
TEST(WebStoryExport, TheCommandReplacesAnEarlierWebExportAndNothingElse) {
  testing::TempFolder dir;
  dir.write("story/credits", std::string_view("T\0A\0C\0", 6));
  const std::string story = (dir / "story").string(), site = (dir / "site").string();
  auto exportWeb = [&] {
    return testing::runSubcommand(runExportCommand, {"--web", story, "-o", site});
  };
  // These refusals are checked before the test for a build without a page, so they hold in such a
  // build too. Each file is removed again, or it would make the next round and the later exports
  // fail.
  for (const char* foreign : {"notes.txt", "001.png"}) {
    dir.write(std::string("site/") + foreign, "mine");
    testing::Outcome r = exportWeb();
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is no folder that an export made"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read(std::string("site/") + foreign), "mine");
    std::filesystem::remove(dir / "site" / foreign);
  }
  if (webPageFiles().empty()) {
    EXPECT_EQ(exportWeb().status, 1);
    GTEST_SKIP() << "this build carries no web page";
  }
  dir.write("site/story.js", "old");
  dir.write("site/.tale-export", "an earlier export's mark");
  ASSERT_EQ(exportWeb().status, 0);
  EXPECT_NE(dir.read("site/story.js"), "old");
  // The second run meets the first one's own output, so whatever the command writes it must also
  // recognise as an export's.
  EXPECT_EQ(exportWeb().status, 0);
  for (const story::FileView& file : webPageFiles()) {
    EXPECT_EQ(std::filesystem::exists(dir / "site" / std::string(file.name)),
              !isEditorPageFile(file.name) && !isSitePageFile(file.name))
        << file.name;
  }
}

}  // namespace
}  // namespace tale::tools
