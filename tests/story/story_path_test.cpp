// What a path is to tale, one answer for every command: a shelf, a story folder, an archive of a
// story, not a story (and why), or what cannot be read (and why).
#include "story/story_path.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"
#include "support/zip_file.h"

namespace tale::story {
namespace {

TEST(StoryPath, EachPathIsOneKindWithItsReason) {
  testing::TempFolder dir;
  dir.write("shelf/moss/story", "Moss.\r");
  dir.write("moss/credits", std::string("Moss\0Ann\0x\0", 11));
  dir.write("moss/STORY", "Moss.\r");
  dir.write("notes/readme", "not a story");
  dir.write("source/story.txt", "A story.\n");
  dir.write("file", "just a file");
  // Any of a story's files makes a folder a story, whatever folders it holds besides; without
  // them, a folder or an archive inside makes it a shelf.
  dir.write("story-with-pictures/story", "Moss.\r");
  dir.write("story-with-pictures/drafts/x", "x");
  dir.write("credits-and-stories/credits", std::string("Moss\0Ann\0x\0", 11));
  dir.write("credits-and-stories/owl.zip", "x");
  dir.write("folder.zip/banner", "\xFF");
  testing::writeZip(dir / "owl.zip", {{"OWL/STORY", "Owl.\r"}});
  testing::writeZip(dir / "readme.zip", {{"README", "not a story"}});
  const std::string whole = dir.read("owl.zip");
  dir.write("cut.ZIP", whole.substr(0, whole.size() / 2));

  struct Case {
    const char* path;
    PathKind kind;
    std::string why;  // a part of the reason, for what is no story
  };
  const Case cases[] = {
      {"shelf", PathKind::shelf, "is a shelf of stories"},
      {"moss", PathKind::storyFolder, ""},
      {"story-with-pictures", PathKind::storyFolder, ""},
      {"credits-and-stories", PathKind::storyFolder, ""},
      {"folder.zip", PathKind::storyFolder, ""},
      {"owl.zip", PathKind::zipArchive, ""},
      {"notes", PathKind::notAStory, "is not a story folder: it holds none of credits"},
      {"source", PathKind::notAStory, "is not a story folder"},
      {"readme.zip", PathKind::notAStory, "is not a story folder"},
      {"nothing", PathKind::notAStory, "': no such folder or zip archive"},
      {"nothing.zip", PathKind::notAStory, "': no such folder or zip archive"},
      {"file", PathKind::notAStory, "' is not a folder or a zip archive"},
      {"cut.ZIP", PathKind::unreadable, "cannot read '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const StoryPath path = classifyPath(dir / c.path);
    EXPECT_EQ(path.kind, c.kind) << path.why;
    EXPECT_EQ(path.story != nullptr, path.isStory());
    EXPECT_EQ(path.why.empty(), c.why.empty()) << path.why;
    EXPECT_NE(path.why.find(c.why), std::string::npos) << path.why;
    if (!c.why.empty()) {
      EXPECT_NE(path.why.find((dir / c.path).string()), std::string::npos) << "names the path";
    }
  }
}

}  // namespace
}  // namespace tale::story
