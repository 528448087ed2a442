// Host file faults under a whole reading: an I/O error part way through a read, a file emptied
// or gone between open and read, a folder in place of a file, a file that may not be read, a
// name that links out of the folder. Each file has its fallback (the story reads as empty, a
// picture leaves the previous one on screen, the credits show no lines) and the reading goes
// on without a message.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/reader_run.h"

namespace tale::reader {
namespace {

using namespace std::string_literals;
using testing::ReaderRun;
namespace fs = std::filesystem;

enum class Fault { ioErrorMidway, readFailsAtOnce, emptiedAtRead, folder, unreadable, linkOutside };

struct FaultCase {
  Fault fault;
  const char* what;
};

constexpr FaultCase faults[] = {
    {Fault::ioErrorMidway, "an I/O error part way through the read"},
    {Fault::readFailsAtOnce, "gone at read: the read fails before any byte"},
    {Fault::emptiedAtRead, "emptied between open and read"},
    {Fault::folder, "a folder in place of the file"},
    {Fault::unreadable, "no read permission"},
    {Fault::linkOutside, "a link to a file outside the folder"},
};

// Puts `bytes` into the folder as `name` with the fault applied. Permission bits mean nothing
// to root, so there the refused open is modelled with the fault hook.
void plantFault(ReaderRun& r, const std::string& name, const std::string& bytes, Fault fault,
                fs::path outside) {
  switch (fault) {
    case Fault::ioErrorMidway:
      r.folder.write(name, bytes);
      r.beforeRun = [name, half = static_cast<uint16_t>(bytes.size() / 2)](pc::Machine& m) {
        m.files.setFaultHook([=](pc::FileOperation op, std::string_view file) {
          return op == pc::FileOperation::read && file == name ? std::optional<uint16_t>(half)
                                                               : std::nullopt;
        });
      };
      break;
    case Fault::readFailsAtOnce:
      r.folder.write(name, bytes);
      r.beforeRun = [name](pc::Machine& m) {
        m.files.setFaultHook([=](pc::FileOperation op, std::string_view file) {
          return op == pc::FileOperation::read && file == name ? std::optional<uint16_t>(0)
                                                               : std::nullopt;
        });
      };
      break;
    case Fault::emptiedAtRead: {
      fs::path path = r.folder.write(name, bytes);
      r.beforeRun = [name, path](pc::Machine& m) {
        m.files.setFaultHook([=](pc::FileOperation op, std::string_view file) {
          if (op == pc::FileOperation::read && file == name) fs::resize_file(path, 0);
          return std::optional<uint16_t>();
        });
      };
      break;
    }
    case Fault::folder:
      fs::create_directory(r.folder.path() / name);
      break;
    case Fault::unreadable:
      ::chmod(r.folder.write(name, bytes).c_str(), 0);
      if (::geteuid() == 0) {
        r.beforeRun = [name](pc::Machine& m) {
          m.files.setFaultHook([=](pc::FileOperation op, std::string_view file) {
            return op == pc::FileOperation::open && file == name ? std::optional<uint16_t>(0)
                                                                 : std::nullopt;
          });
        };
      }
      break;
    case Fault::linkOutside: {
      std::ofstream(outside, std::ios::binary) << bytes;
      fs::create_symlink(outside, r.folder.path() / name);
      break;
    }
  }
}

bool screenShows(const testing::WaitSnapshot& wait, const std::string& text) {
  for (int row = 0; row < 25; ++row) {
    if (wait.row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The bytes of video memory behind the picture area (rows 0 to 135) of a CGA screen.
std::vector<uint8_t> pictureArea(const std::vector<uint8_t>& video) {
  std::vector<uint8_t> area;
  for (int y = 0; y < 136; ++y) {
    const pc::VideoLayout& layout = pc::cgaMode4.layout;
    auto row = video.begin() + static_cast<ptrdiff_t>(layout.rowOffset(static_cast<unsigned>(y)));
    area.insert(area.end(), row, row + static_cast<ptrdiff_t>(layout.rowBytes));
  }
  return area;
}

const std::string credits = "The Title\0An Author\0Third line\0"s;
// A picture that fills most of the area, and one that draws a small box.
const std::string bigPicture = "\xF5\x08\x08\x80\x70\xF4\x03\x10\x10\xFF"s;
const std::string smallPicture = "\xF5\x40\x40\x10\x10\xFF"s;

class FileFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  testing::TempFolder elsewhere;  // for the link's target
};

TEST_P(FileFaults, StoryReadsAsEmpty) {
  ReaderRun r;
  r.folder.write("credits", credits);
  plantFault(r, "story", "Once upon a time there was a story.\r", GetParam().fault,
             elsewhere.path() / "story");
  EXPECT_EQ(r.run({"n", "space", "esc"}), 0);
  ASSERT_EQ(r.waits.size(), 4u) << "the last wait, the final prompt, has no key left";
  EXPECT_EQ(r.waits[1].trimmed(4), "        The Title") << "the title screen as ever";
  EXPECT_EQ(r.waits[2].kind, pc::KeyWait::blinking);
  EXPECT_TRUE(screenShows(r.waits[2], "THE  END")) << "at once";
  EXPECT_FALSE(screenShows(r.waits[2], "Once")) << "no partial story";
}

TEST_P(FileFaults, PictureLeavesThePreviousOne) {
  ReaderRun r;
  r.folder.write("story", "]A[Page one.\r]B[Page two.\r");
  r.folder.write("A.PIC", smallPicture);
  plantFault(r, "B.PIC", bigPicture, GetParam().fault, elsewhere.path() / "B.PIC");
  EXPECT_EQ(r.run({"n", "space", "space", "esc"}), 0);
  ASSERT_EQ(r.waits.size(), 5u);
  EXPECT_TRUE(screenShows(r.waits[2], "Page one."));
  EXPECT_TRUE(screenShows(r.waits[3], "Page two.")) << "the reading goes on";
  EXPECT_TRUE(screenShows(r.waits[3], "THE  END"));
  EXPECT_EQ(pictureArea(r.waits[3].video), pictureArea(r.waits[2].video));
}

TEST_P(FileFaults, CreditsShowNoLines) {
  ReaderRun r;
  r.folder.write("story", "Hello.");
  plantFault(r, "credits", credits, GetParam().fault, elsewhere.path() / "credits");
  EXPECT_EQ(r.run({"n", "space", "esc"}), 0);
  ASSERT_EQ(r.waits.size(), 4u);
  for (int row = 0; row < 18; ++row) EXPECT_EQ(r.waits[1].trimmed(row), "") << "row " << row;
  EXPECT_EQ(r.waits[1].row(18), "With a little help from  Quenlow-Dantry.");
  EXPECT_TRUE(screenShows(r.waits[2], "Hello."));
}

// Without a fault the second picture shows, so the test above sees a picture that stays.
TEST(FileFaults, AGoodSecondPictureIsDrawn) {
  ReaderRun r;
  r.folder.write("story", "]A[Page one.\r]B[Page two.\r");
  r.folder.write("A.PIC", smallPicture);
  r.folder.write("B.PIC", bigPicture);
  r.run({"n", "space", "space", "esc"});
  ASSERT_EQ(r.waits.size(), 5u);
  EXPECT_NE(pictureArea(r.waits[3].video), pictureArea(r.waits[2].video));
}

INSTANTIATE_TEST_SUITE_P(Hardening, FileFaults, ::testing::ValuesIn(faults), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.what)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
});

}  // namespace
}  // namespace tale::reader
