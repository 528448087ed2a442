// `tale export --web` of a shelf: the site's file names, the zip archives it offers, and the
// command that writes the site from a shelf on disk.
#include "tools/web_site_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "story/story_path.h"
#include "support/subcommand.h"
#include "support/temp_folder.h"
#include "tools/commands.h"
#include "tools/web_page_files.h"
#include "tools/web_story_export.h"
#include "tools/zip_writer.h"

namespace tale::tools {
namespace {

std::vector<uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

// The bytes of the base64 text between `before` and the next quote in `text`.
std::string base64After(const std::string& text, std::string_view before) {
  constexpr std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t from = text.find(before);
  if (from == std::string::npos) return "(none)";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (size_t i = from + before.size(); i < text.size() && text[i] != '"' && text[i] != '='; ++i) {
    bits = (bits << 6) | static_cast<uint32_t>(digits.find(text[i]));
    if ((count += 6) >= 8) bytes.push_back(static_cast<char>((bits >> (count -= 8)) & 0xFF));
  }
  return bytes;
}

std::string fileText(pc::StorySource& story, const std::string& name) {
  pc::OpenedFile opened = story.open(name, pc::FileAccess::read);
  if (!opened.file) return "(missing)";
  std::optional<std::vector<uint8_t>> bytes = pc::readUpTo(*opened.file, 1 << 20);
  opened.file->close();
  return bytes ? std::string(bytes->begin(), bytes->end()) : "(unreadable)";
}

// The reader reads the archive back as the story it was made of: a file that deflates, one
// that does not (stored), and an empty one; the same files make the same bytes.
TEST(ZipWriter, TheReaderReadsTheArchiveAsTheStory) {
  std::vector<uint8_t> noise(300);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 151 + 7);
  const std::vector<story::FileBytes> files = {
      {"credits", bytesOf(std::string_view("Moss\0Me\0Here\0", 13))},
      {"story", bytesOf(std::string(5000, 'a') + "]KITE[\r")},
      {"KITE.PIC", noise},
      {"banner", {}},
  };
  Result<std::vector<uint8_t>> zip = zipArchive("moss", files);
  ASSERT_TRUE(zip);
  EXPECT_LT(zip->size(), 1000u);  // the story's 5,000 letters deflated
  EXPECT_EQ(*zipArchive("moss", files), *zip);
  testing::TempFolder dir;
  dir.write("moss.zip", std::string(zip->begin(), zip->end()));
  const story::StoryPath path = story::classifyPath(dir / "moss.zip");
  ASSERT_EQ(path.kind, story::PathKind::zipArchive) << path.why;
  for (const story::FileBytes& file : files) {
    EXPECT_EQ(fileText(*path.story, file.name), std::string(file.bytes.begin(), file.bytes.end()))
        << file.name;
  }
}

TEST(WebSiteExport, EveryStoryHasANameOfItsOwn) {
  std::vector<SiteStory> stories;
  for (const char* name : {"moss", "Moss 2", "moss", "\u00dcber Tale!", "***"}) {
    stories.push_back({name, name, "", {}, {}});
  }
  EXPECT_EQ(siteStems(stories),
            (std::vector<std::string>{"story-moss", "story-moss-2", "story-moss-3",
                                      "story-ber-tale", "story-story"}));
}

// Among them a story's archive beside its page, as earlier exports wrote it.
TEST(WebSiteExport, KnowsTheFilesASiteWrites) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"index.html", true},     {"story-moss.html", true}, {"story-moss-2.js", true},
      {"story-moss.png", true}, {"reader.js", true},       {"story-moss.zip", true},
      {"story-.js", false},     {"story-Moss.js", false},  {"story-moss.txt", false},
      {"moss.zip", false},      {"notes.txt", false},      {"001.png", false},
      {"editor.html", false},
  };
  for (const auto& [name, written] : cases) EXPECT_EQ(webSiteWrites(name), written) << name;
}

// The command on a shelf: the index, each story's page, script (with its archive) and banner,
// one copy of the program and of the markup the story pages share; what is no story is left
// off with a note; a later export takes back the files of a story no longer on the shelf (and
// an earlier export's archives), and a folder holding anything else is refused.
TEST(WebSiteExport, TheCommandPublishesAShelf) {
  testing::TempFolder dir;
  dir.write("shelf/apple/credits", std::string_view("Apple & Pear\0Ann\0Here\0", 22));
  dir.write("shelf/apple/story", "A page.\r");
  dir.write("shelf/Berry Tale/credits", std::string_view("Berry\0Bo\0Here\0", 14));
  dir.write("shelf/Berry Tale/story", "Another.\r");
  dir.write("shelf/notes/readme", "no story");
  const std::string shelf = (dir / "shelf").string(), site = (dir / "site").string();
  auto exportSite = [&] {
    return testing::runSubcommand(runExportCommand, {"--web", shelf, "-o", site});
  };
  if (webPageFiles().empty()) {
    EXPECT_EQ(exportSite().status, 1);
    GTEST_SKIP() << "this build carries no web page";
  }
  testing::Outcome r = exportSite();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("left off 'notes'"), std::string::npos) << r.err;
  const std::string index = dir.read("site/index.html");
  EXPECT_NE(index.find("<h1>shelf</h1>"), std::string::npos) << index;
  EXPECT_NE(index.find("href=\"story-apple.html\""), std::string::npos) << index;
  EXPECT_NE(index.find("Apple &amp; Pear"), std::string::npos) << index;
  EXPECT_NE(index.find("<a class=\"site-download\" href=\"story-berry-tale.html\" "
                       "data-story=\"story-berry-tale.js\" hidden>Download Berry (zip, 1 KB)"),
            std::string::npos)
      << index;
  EXPECT_NE(index.find("data-keep=\"reader.js story-apple.html story-apple.js story-apple.png "),
            std::string::npos)
      << index;
  // A story's page holds its own: its head and preview, the message without scripts, and the
  // scripts in the order they run; the shared markup comes from reader.js.
  const std::string page = dir.read("site/story-apple.html");
  EXPECT_NE(page.find("<title>Apple &amp; Pear \u2014 tale</title>"), std::string::npos);
  EXPECT_NE(page.find("<meta property=\"og:image\" content=\"story-apple.png\">"),
            std::string::npos);
  EXPECT_NE(page.find("<noscript>"), std::string::npos);
  EXPECT_EQ(page.find("<main"), std::string::npos);
  const size_t markup = page.find("<script src=\"reader.js\"></script>");
  const size_t own = page.find("<script src=\"story-apple.js\"></script>");
  const size_t glue = page.find("<script src=\"tale-glue.js\"></script>");
  const size_t siteScript = page.find("<script src=\"site.js\"></script>\n</body>");
  EXPECT_TRUE(markup < own && own < glue && glue < siteScript && siteScript != std::string::npos)
      << page;
  const std::string shared = dir.read("site/reader.js");
  for (const char* part : {R"(<main id=\"reader\" hidden>)", R"(<canvas id=\"screen\")",
                           R"(<a href=\"index.html\">All stories<\/a>)"}) {
    EXPECT_NE(shared.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(shared.find("<noscript>"), std::string::npos);
  EXPECT_NE(dir.read("site/story-apple.js").find("archive: \"apple.zip\""), std::string::npos);
  EXPECT_TRUE(dir.read("site/story-apple.png").starts_with("\x89PNG"));
  // The script's archive, read back by the reader.
  dir.write("berry.zip", base64After(dir.read("site/story-berry-tale.js"), "base64: \""));
  const story::StoryPath zipped = story::classifyPath(dir / "berry.zip");
  ASSERT_EQ(zipped.kind, story::PathKind::zipArchive) << zipped.why;
  EXPECT_EQ(fileText(*zipped.story, "story"), "Another.\r");
  for (const story::FileView& file : webPageFiles()) {
    EXPECT_EQ(std::filesystem::exists(dir / "site" / std::string(file.name)),
              !isEditorPageFile(file.name))
        << file.name;
  }

  std::filesystem::remove_all(dir / "shelf/Berry Tale");
  dir.write("site/story-apple.zip", "an earlier export's archive");
  ASSERT_EQ(exportSite().status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "site/story-berry-tale.html"));
  EXPECT_FALSE(std::filesystem::exists(dir / "site/story-berry-tale.js"));
  EXPECT_FALSE(std::filesystem::exists(dir / "site/story-apple.zip"));
  EXPECT_TRUE(std::filesystem::exists(dir / "site/story-apple.html"));

  dir.write("site/notes.txt", "mine");
  r = exportSite();
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("which no export wrote"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("site/notes.txt"), "mine");
}

// A story's page keeps the reader's head, the message without scripts and the scripts; the
// markup between them goes once into reader.js, the site's links among it; a reader's page
// without those places is refused, and nothing is written.
TEST(WebSiteExport, StoryPagesShareTheReadersMarkup) {
  const std::string reader =
      "<head><title>tale</title></head>\n<body>\n<noscript>No scripts.</noscript>\n"
      "<main id=\"reader\">\n<p id=\"keys-note\"></p>\n</main>\n"
      "<script src=\"tale.js\"></script>\n<script src=\"tale-glue.js\"></script>\n</body>\n";
  auto pageOf = [](const std::string& index) {
    return std::vector<story::FileView>{
        {"index.html", {reinterpret_cast<const uint8_t*>(index.data()), index.size()}}};
  };
  const std::vector<SiteStory> stories = {
      {"Moss", "Moss", "", {{"story", bytesOf("Once.\r")}}, {1, 1, {0, 0, 0}}}};
  testing::TempFolder out;
  ASSERT_TRUE(writeWebSite(pageOf(reader), "Shelf", stories, out.path()));
  EXPECT_EQ(out.read("story-moss.html"),
            "<head><title>Moss \u2014 tale</title><meta property=\"og:type\" content=\"website\">\n"
            "<meta property=\"og:title\" content=\"Moss\">\n"
            "<meta property=\"og:image\" content=\"story-moss.png\">\n"
            "<meta property=\"og:image:width\" content=\"1\">\n"
            "<meta property=\"og:image:height\" content=\"1\">\n"
            "<meta name=\"twitter:card\" content=\"summary_large_image\">\n</head>\n<body>\n"
            "<noscript>No scripts.</noscript>\n<script src=\"reader.js\"></script>\n"
            "<script src=\"tale.js\"></script>\n<script src=\"story-moss.js\"></script>\n"
            "<script src=\"tale-glue.js\"></script>\n<script src=\"site.js\"></script>\n"
            "</body>\n");
  EXPECT_NE(out.read("reader.js")
                .find(R"(document.currentScript.insertAdjacentHTML("beforebegin", )"
                      R"("<main id=\"reader\">\n<nav id=\"site-links\" aria-label=\"The site\">)"
                      R"(<a href=\"index.html\">All stories<\/a> <a class=\"site-download\" )"
                      R"(hidden>Download<\/a><\/nav>\n<p id=\"keys-note\"><\/p>\n<\/main>\n");)"),
            std::string::npos)
      << out.read("reader.js");
  EXPECT_NE(out.read("story-moss.js").find("archive: \"Moss.zip\""), std::string::npos);

  for (const std::string& from : {std::string("<noscript>No scripts.</noscript>\n"),
                                  std::string("<p id=\"keys-note\"></p>\n")}) {
    std::string broken = reader;
    broken.erase(broken.find(from), from.size());
    testing::TempFolder empty;
    Result<std::vector<std::string>> written =
        writeWebSite(pageOf(broken), "Shelf", stories, empty.path());
    ASSERT_FALSE(written) << from;
    EXPECT_EQ(written.error().message, noPlaceForAStory);
    EXPECT_TRUE(std::filesystem::is_empty(empty.path())) << from;
  }
}

TEST(WebSiteExport, AShelfWithoutStoriesIsRefused) {
  testing::TempFolder dir;
  dir.write("shelf/notes/readme", "no story");
  dir.write("shelf/other/readme", "none either");
  testing::Outcome r = testing::runSubcommand(
      runExportCommand, {"--web", (dir / "shelf").string(), "-o", (dir / "site").string()});
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "site"));
}

}  // namespace
}  // namespace tale::tools
