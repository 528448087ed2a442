/*
 * Feeds source folders held in memory to buildStory and compares the story files and the exact
 * diagnostic text that come back. The warning and error cases start from one good folder and
 * change a file or two: a warning must leave the built files there, an error must leave none. The
 * last test starts from the other end: it turns random story folders into sources, builds those,
 * and holds the result against the folder and against the errors checkStory finds in it.
 */
#include "tools/story_build.h"

#include <gtest/gtest.h>

#include <random>

#include "tools/source_names.h"
#include "tools/story_check.h"
#include "tools/story_unbuild.h"

namespace tale::tools {
namespace {

std::vector<uint8_t> bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

// Builds to the six bytes F5 1 1 5 5 FF: the command, its four numbers and the end byte.
const std::string picture = "rects 1,1 5,5\nend\n";
const std::string credits = "Title\nAuthor\nThird\n";

// A good source folder, changed by `files` (an empty text leaves the file out).
std::vector<SourceFile> sources(const std::vector<SourceFile>& files = {}) {
  std::vector<SourceFile> all = {{"banner.txt", picture},
                                 {"credits.txt", credits},
                                 {"story.txt", "]A[One.\n"},
                                 {"A.txt", picture}};
  for (const SourceFile& f : files) {
    // Names are compared exactly: a change to "banner.txt" replaces the good file, while "B.txt"
    // joins the folder as one more.
    auto same =
        std::find_if(all.begin(), all.end(), [&](const SourceFile& a) { return a.name == f.name; });
    if (same == all.end()) {
      all.push_back(f);
    } else {
      same->text = f.text;
    }
  }
  // This comes after the merge, since an empty text must first replace the good one before the
  // file can be dropped.
  std::erase_if(all, [](const SourceFile& f) { return f.text.empty(); });
  return all;
}

// One line for each diagnostic, so comparing the whole string with one expected line also shows
// that there was no second message.
std::string messages(const BuiltStory& built) {
  std::string all;
  for (const Diagnostic& d : built.diagnostics) all += formatDiagnostic(d) + "\n";
  return all;
}

TEST(StoryBuild, BuildsEveryFileOfTheFolder) {
  BuiltStory built = buildStory(sources({{"notes.md", "not a source"}}), "src");
  EXPECT_TRUE(built.diagnostics.empty()) << messages(built);
  const std::vector<uint8_t> pic = {0xF5, 1, 1, 5, 5, 0xFF};
  ASSERT_EQ(built.files.size(), 4u);
  // In the order of the built names, capitals first, not the order of sources(). The credits need
  // their length given, as a plain C string would end at the first zero byte: 6 + 7 + 6 = 19 with
  // the three terminators.
  const std::pair<const char*, std::vector<uint8_t>> want[] = {
      {"A.PIC", pic},
      {"banner", pic},
      {"credits", bytes(std::string_view("Title\0Author\0Third\0", 19))},
      {"story", bytes("]A[One.\r")}};
  for (size_t i = 0; i < built.files.size(); ++i) {
    EXPECT_EQ(built.files[i].name, want[i].first);
    EXPECT_EQ(built.files[i].bytes, want[i].second) << want[i].first;
  }
}

struct WarningCase {
  std::vector<SourceFile> change;
  const char* message;  // the whole line, the folder "src"
};

TEST(StoryBuild, WarnsWhereTheReaderWouldShowTheStoryOtherwise) {
  // Columns count from 1 and point at the first character that does not fit: 20 of the title's 21
  // fit, so the message names column 21. A null message stands for a folder that must build
  // without any diagnostic.
  const WarningCase cases[] = {
      {{{"credits.txt", "A title of twenty-one\nB\nC\n"}},
       "src/credits.txt:1:21: warning: line 1 has 21 characters: only 20 fit the credits "
       "window, the rest runs on into the next row"},
      {{{"credits.txt", "T\nA\n"}},
       "src/credits.txt: warning: has 2 lines: the credits need three (the title, the author, "
       "a third line)"},
      {{{"credits.txt", "T\nA\nB\nD\n"}},
       "src/credits.txt:4:1: warning: the reader shows only the first three lines"},
      {{{"story.txt", "]A[One.\n]B[Two.\n"}},
       "src/story.txt:2:1: warning: no picture B.txt in the source folder: the page keeps the "
       "picture before it"},
      {{{"story.txt", "]A[One.\n]a[\n"}}, nullptr},  // names match regardless of case
      {{{"story.txt", "]A[\n]ABCDEFGHIJKLMNOP[\n"}},
       "src/story.txt:2:1: warning: picture name 'ABCDEFGHIJKLMNOP' has 16 bytes: a name holds "
       "at most 15, and the reader shows no picture for it"},
      {{{"story.txt", "]A[\n]../A[\n"}},
       "src/story.txt:2:1: warning: picture name '../A' would leave the story folder ('/', '\\' "
       "and ':' name other folders): the reader shows no picture for it"},
      {{{"B.txt", picture}}, "src/B.txt: warning: no marker in story.txt shows this picture"},
      {{{"banner.txt", ""}}, "src/banner.txt: warning: missing: the story has no banner file"},
      {{{"A.txt", "rects 1,1 5,5\n"}},
       "src/A.txt:1: warning: no end byte (FF) in the first 1,024 bytes: the reader reads on "
       "into whatever its buffer holds"},
  };
  for (const WarningCase& c : cases) {
    BuiltStory built = buildStory(sources(c.change), "src");
    EXPECT_TRUE(built.ok()) << messages(built);
    EXPECT_EQ(messages(built), c.message ? std::string(c.message) + "\n" : "");
    EXPECT_FALSE(built.files.empty());
  }
}

TEST(StoryBuild, AnErrorBuildsNoFile) {
  // In the credits case each line takes 21 bytes with its terminator, so the third starts after 42
  // and has room for 60 - 42 = 18 characters: column 19 is the first one lost. In the story case
  // the marker's 3 bytes and 8,189 letters fill the 8,192 exactly, and the line end after them is
  // byte 8,193.
  const WarningCase cases[] = {
      {{{"story.txt", "]A[5 €\n"}},
       "src/story.txt:1:6: error: '€' (U+20AC) is not a character of the screen's code page 437"},
      {{{"A.txt", "polyine 1,1 2,2\nend\n"}},
       "src/A.txt:1:1: error: unknown command 'polyine'; did you mean 'polyline'?"},
      {{{"moon.txt", picture}, {"moon.PIC.txt", picture}},
       "src/moon.PIC.txt: error: builds 'moon.PIC', as moon.txt does"},
      // What the reader would never show of what was written.
      {{{"credits.txt",
         std::string(20, 'x') + "\n" + std::string(20, 'y') + "\n" + std::string(20, 'z') + "\n"}},
       "src/credits.txt:3:19: error: the three lines end beyond the 60 bytes the reader reads "
       "of the credits, and it never shows the rest"},
      {{{"story.txt", "]A[\n ]A"}},
       "src/story.txt:2:2: error: marker not closed: no '[' after it in the story, so the "
       "reading ends here"},
      {{{"story.txt", "]A[" + std::string(8189, 'w') + "\nmore"}},
       "src/story.txt:1:8193: error: the story is cut here: the reader reads only its first "
       "8,192 bytes and never shows the rest"},
  };
  for (const WarningCase& c : cases) {
    BuiltStory built = buildStory(sources(c.change), "src");
    EXPECT_FALSE(built.ok());
    EXPECT_TRUE(built.files.empty());
    // The error stands alone: the moon case adds pictures that no marker shows, yet expects no
    // warning about them.
    EXPECT_EQ(messages(built), std::string(c.message) + "\n");
  }
}

TEST(StoryBuild, SourceNamesAndStoryNamesGoBothWays) {
  // The names credits, banner and story only lose the .txt, whatever their letter case; the others
  // gain .PIC unless they already end in it. That is why "moon.pic" needs the longer source name:
  // "moon.txt" would build "moon.PIC", and the folder would not come back as it was.
  const std::pair<const char*, const char*> cases[] = {
      {"MOON.txt", "MOON.PIC"},       {"banner.txt", "banner"},
      {"CREDITS.txt", "CREDITS"},     {"Story.txt", "Story"},
      {"moon.pic.txt", "moon.pic"},   {"banner.PIC.txt", "banner.PIC"},
      {"X.PIC.PIC.txt", "X.PIC.PIC"}, {"a b.txt", "a b.PIC"},
  };
  for (const auto& [source, story] : cases) {
    auto built = storyFileOfSource(source);
    ASSERT_TRUE(built) << source;
    EXPECT_EQ(built->name, story);
    auto back = sourceFileOfStory(story);
    ASSERT_TRUE(back) << story;
    EXPECT_EQ(back->name, source);
  }
  for (const char* notSource : {"notes.md", "story", ".#story.txt", ".txt"}) {
    EXPECT_FALSE(storyFileOfSource(notSource)) << notSource;
  }
  for (const char* unread : {"README", ".PIC", "story.txt", "x.PIC.bak"}) {
    EXPECT_FALSE(sourceFileOfStory(unread)) << unread;
  }
}

// Random story folders: random names of every kind the reader reads, random bytes, many of
// them the bytes that mean something to the source form or to the picture interpreter.
std::vector<story::FileBytes> randomFolder(std::mt19937& random) {
  const uint8_t special[] = {0,    '\r', '\n', '\\', '#',  ']', '[', 0xF0, 0xF1,
                             0xF4, 0xF5, 0xF6, 0xFF, 0x82, ' ', ';', '0',  ','};
  auto randomBytes = [&](size_t most) {
    std::vector<uint8_t> b(random() % (most + 1));
    for (uint8_t& x : b) {
      x = random() % 2 ? special[random() % std::size(special)] : static_cast<uint8_t>(random());
    }
    return b;
  };
  const char* names[] = {"credits", "CREDITS",  "story",        "banner",    "Banner",
                         "A.PIC",   "moon.pic", "B.PIC",        "story.PIC", "x.PIC.PIC",
                         "]x[.PIC", "é.PIC",    "long name.PIC"};
  std::vector<story::FileBytes> files;
  for (const char* name : names) {
    if (random() % 3 == 0) continue;
    // About one file in four may have up to 1,500 bytes, enough to pass the 60 read of the credits
    // and the 1,024 of a picture. None reaches the story's 8,192, so that cut does not arise here.
    files.push_back({name, randomBytes(random() % 4 == 0 ? 1500 : 60)});
  }
  // The build returns its files in name order, and the test compares the two lists index by index.
  std::sort(files.begin(), files.end(),
            [](const story::FileBytes& a, const story::FileBytes& b) { return a.name < b.name; });
  return files;
}

// What the errors say, without where they are: a source's line or a folder file's byte.
std::vector<std::string> errorWords(const std::vector<Diagnostic>& diagnostics) {
  std::vector<std::string> words;
  for (const Diagnostic& d : diagnostics) {
    if (d.severity == Severity::error)
      words.push_back(d.message.substr(0, d.message.find(" (at byte ")));
  }
  // Sorted, so that the order in which build and check report does not matter.
  std::sort(words.begin(), words.end());
  return words;
}

// Any folder's source builds it again byte for byte, unless the folder has a fault that check
// calls an error: the build then refuses it with the same errors.
TEST(StoryBuild, UnbuildThenBuildGivesBackEveryFileOfAnyFolderThatCheckPasses) {
  // A fixed seed gives the same 300 folders in every run, so a round named in a failure can be run
  // again.
  std::mt19937 random(2026);
  int builtAgain = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<story::FileBytes> folder = randomFolder(random);
    StoryFiles unbuilt = unbuildStory(folder, "story");
    EXPECT_TRUE(unbuilt.diagnostics.empty());
    std::vector<SourceFile> source;
    for (const story::FileBytes& f : unbuilt.files) {
      source.push_back({f.name, std::string(f.bytes.begin(), f.bytes.end())});
    }
    BuiltStory built = buildStory(source, "src");
    story::MemoryFolder original(folder);
    const std::vector<Diagnostic> checked = checkStory(original, "story");
    ASSERT_EQ(errorWords(built.diagnostics), errorWords(checked)) << "round " << round << "\n"
                                                                  << messages(built);
    // A refused folder has no files to compare; its errors were matched just above.
    if (!built.ok()) continue;
    ++builtAgain;
    ASSERT_EQ(built.files.size(), folder.size());
    for (size_t i = 0; i < folder.size(); ++i) {
      EXPECT_EQ(built.files[i].name, folder[i].name);
      EXPECT_EQ(built.files[i].bytes, folder[i].bytes) << folder[i].name << " in round " << round;
    }
  }
  // Without this the test could pass with nearly every folder refused and hardly a byte compared.
  EXPECT_GT(builtAgain, 100);
}

}  // namespace
}  // namespace tale::tools
