/*
 * Renders small pictures through the pic command and reads the PNG back, so the checks cover
 * option parsing, drawing and the written file together. Most pixel checks turn the aspect
 * correction off, which keeps one image row per logical row and makes the coordinates easy to
 * compute. The tests look at a few chosen pixels for colour, and compare whole images only where
 * two runs must draw the same. The last test shares one folder among many failing runs and counts
 * what is left in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "screen/colours.h"
#include "support/subcommand.h"
#include "support/temp_folder.h"
#include "tests/tools/png_file.h"
#include "tools/commands.h"

namespace tale::tools {
namespace {

using testing::Outcome;

Outcome pic(const std::vector<std::string>& args) {
  return testing::runSubcommand(runPicCommand, args);
}

// A box from (10, 10) to (50, 40), filled with colour 7 inside, and a rectangle beside it:
// three drawing commands.
constexpr std::string_view boxPicture =
    "\xF0\x0A\x0A\x32\x0A\x32\x28\x0A\x28\x0A\x0A"
    "\xF4\x07\x14\x14"
    "\xF5\x3C\x0A\x0A\x0A"
    "\xFF";

// The image keeps a pixel as consecutive red, green and blue bytes; x and y are image coordinates,
// not logical ones.
screen::Rgb at(const screen::Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2]};
}

// Colours are compared as text in places so that a failure prints the three numbers.
std::string str(const screen::Rgb& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(PicRender, DrawsTheColoursOfEachDisplay) {
  testing::TempFolder dir;
  dir.write("BOX.PIC", boxPicture);
  // Without the aspect correction a logical pixel is 4 image columns wide and 1 row high.
  // The line along y 10 and the fill at (30, 25) are well inside the box, away from where
  // the composite picture changes and shows fringes.
  struct Case {
    const char* display;
    int x, y;
    screen::Rgb expected;
  };
  // Column 4 * 30 + 2 is 122, inside the four image columns 120 to 123 of logical x 30. Row 10
  // lies on the box's top edge and row 25 in its filled inside, so the two pcjr rows tell line
  // colour from fill colour.
  const Case cases[] = {
      {"composite", 4 * 30 + 2, 10, screen::standardColours[15]},  // all dots lit: white
      {"rgb", 4 * 30 + 2, 10, screen::standardColours[6]},         // palette 0's colour 3
      {"pcjr", 4 * 30 + 2, 25, screen::standardColours[7]},        // fill colour 7's byte 0x77
      {"pcjr", 4 * 30 + 2, 10, screen::standardColours[15]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    auto png = dir / (std::string(c.display) + ".png");
    Outcome r = pic({"render", (dir / "BOX.PIC").string(), "-o", png.string(), "--display",
                     c.display, "--aspect", "off"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto image = testing::readPngFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 200);
    EXPECT_EQ(str(at(*image, c.x, c.y)), str(c.expected));
    // Logical (100, 100) lies outside the box and the rectangle, so it must match the bottom left
    // corner, which nothing draws on either.
    EXPECT_EQ(str(at(*image, 4 * 100, 100)), str(at(*image, 0, 199)));  // untouched background
  }
  // The reader's words for the displays draw the same.
  const std::vector<std::vector<std::string>> spellings[] = {
      {{"--display", "rgb"}, {"--machine", "cga", "--monitor", "rgb"}, {"--monitor", "rgb"}},
      {{"--display", "pcjr"}, {"--machine", "pcjr"}},
      {{}, {"--display", "composite"}, {"--machine", "cga"}},
  };
  // Within a group the first spelling sets the reference image and the others must equal it byte
  // for byte. The empty spelling in the last group pins the default display to composite.
  for (const auto& same : spellings) {
    std::optional<std::vector<uint8_t>> first;
    for (const std::vector<std::string>& words : same) {
      std::vector<std::string> args = {"render", (dir / "BOX.PIC").string(), "-o",
                                       (dir / "same.png").string()};
      args.insert(args.end(), words.begin(), words.end());
      ASSERT_EQ(pic(args).status, 0);
      auto image = testing::readPngFile(dir / "same.png");
      ASSERT_TRUE(image);
      // Copied out, since same.png is written again by the next spelling.
      if (!first) first = image->rgb;
      EXPECT_EQ(image->rgb, *first) << words.size();
    }
  }
}

TEST(PicRender, SizesFollowScaleAspectAndClipAndTheFrameIsDrawn) {
  testing::TempFolder dir;
  // A line along y 150: below the picture area, shown only with clip 200.
  dir.write("LOW.PIC", std::string_view("\xF0\x00\x96\x9F\x96\xFF", 6));
  struct Case {
    std::vector<std::string> options;
    int width, height;
    bool lowLine, frame;
  };
  // With the aspect correction off, scale 1 gives 640 by 200 and scale 2 doubles both sides to
  // 1280 by 400. With the correction on, the 200 rows become 480.
  const Case cases[] = {
      {{}, 640, 480, false, false},
      {{"--scale", "2", "--aspect", "off"}, 1280, 400, false, false},
      {{"--clip", "200", "--aspect", "off"}, 640, 200, true, false},
      {{"--frame", "--aspect", "off"}, 640, 200, false, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", (dir / "LOW.PIC").string(), "-o",
                                     (dir / "out.png").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome r = pic(args);
    ASSERT_EQ(r.status, 0) << r.err;
    auto image = testing::readPngFile(dir / "out.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // Only in a 200-row image is an image row the same as a logical y, so the rows 150 and 135
    // below mean nothing at the other sizes.
    if (c.height != 200) continue;
    // Column 320 is logical x 80, near the middle of the line. Without clip 200 the picture area
    // stops at y 135, which is also where the frame's bottom edge is drawn.
    EXPECT_EQ(at(*image, 320, 150) == screen::standardColours[15], c.lowLine);
    EXPECT_EQ(at(*image, 320, 135) == screen::standardColours[15], c.frame);  // frame's bottom
  }
}

TEST(PicRender, StepsShowEachCommandAndEndWithTheWholePicture) {
  testing::TempFolder dir;
  dir.write("BOX.PIC", boxPicture);
  Outcome r = pic({"render", (dir / "BOX.PIC").string(), "-o", (dir / "box.png").string(),
                   "--steps", (dir / "steps").string(), "--display", "pcjr", "--aspect", "off"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  // The command makes the steps folder itself. A directory iterator gives names in no set order,
  // hence the sort before comparing.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "steps")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"001.png", "002.png", "003.png"}));
  auto first = testing::readPngFile(dir / "steps" / "001.png");
  auto second = testing::readPngFile(dir / "steps" / "002.png");
  auto last = testing::readPngFile(dir / "steps" / "003.png");
  auto whole = testing::readPngFile(dir / "box.png");
  ASSERT_TRUE(first && second && last && whole);
  const screen::Rgb black = screen::standardColours[0];
  // Each step must show its own command and not the next one: the outline first, with (30, 25)
  // still black, then the fill, with the rectangle's corner at logical (60, 10) still black, and
  // then the rectangle.
  EXPECT_EQ(at(*first, 4 * 30, 10), screen::standardColours[15]);  // the box, not yet filled
  EXPECT_EQ(at(*first, 4 * 30, 25), black);
  EXPECT_EQ(at(*second, 4 * 30, 25), screen::standardColours[7]);  // filled, no rectangle
  EXPECT_EQ(at(*second, 4 * 60, 10), black);
  EXPECT_EQ(at(*last, 4 * 60, 10), screen::standardColours[15]);
  // The last step is compared with the normal output in full, so the two ways of drawing cannot
  // drift apart.
  EXPECT_EQ(last->rgb, whole->rgb);
}

TEST(PicRender, BadCommandLinesAndMissingFilesLeaveNothingBehind) {
  testing::TempFolder dir;
  dir.write("BOX.PIC", boxPicture);
  dir.write("afile", "x");
  const std::string box = (dir / "BOX.PIC").string();
  const std::string png = (dir / "out.png").string();
  // After the missing output come values outside what each option accepts, then a steps path that
  // is a plain file and an output path that is a folder. The last two can be found out only by
  // looking at the disk.
  const std::vector<std::vector<std::string>> lines = {
      {"render", box},
      {"render", box, "-o", png, "--display", "ega"},
      {"render", box, "-o", png, "--monitor", "ask"},
      {"render", box, "-o", png, "--clip", "150"},
      {"render", box, "-o", png, "--scale", "9"},
      {"render", box, "-o", png, "--aspect", "maybe"},
      {"render", box, "-o", png, "--steps", (dir / "afile").string()},
      {"render", box, "-o", dir.path().string()},
  };
  // The loop does not look for leftovers after each run; since the runs share the folder, the
  // count at the end of the test covers them too.
  for (const auto& args : lines) {
    Outcome r = pic(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The options are good here and only the input is missing, so this shows that the steps folder
  // is not made before the picture has been read.
  Outcome missing =
      pic({"render", (dir / "NONE.PIC").string(), "-o", png, "--steps", (dir / "steps").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read '" + (dir / "NONE.PIC").string() + "'"),
            std::string::npos);
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
  // Only the two files the test made: no PNG, no steps folder, no staging folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace tale::tools
