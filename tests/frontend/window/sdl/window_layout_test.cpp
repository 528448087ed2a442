/*
 * Checks how large openingSize lets the window open, and with which note, for an image, a work
 * area, an optional scale and a scale mode. One table drives one test: a row holds the four
 * arguments and the size and note expected from them. The two images differ only in the border,
 * which decides the whole scales that fit and whether a note can offer a larger one without it.
 */
#include "frontend/window/sdl/window_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tale::frontend {
namespace {

// Image sizes at scale 1: 640 x 480 with aspect correction, and 768 x 576 with the border too.
constexpr PixelSize aspect{640, 480};
// The border adds 128 to the width and 96 to the height, which keeps the shape at 4:3, so in fit
// mode both images fill 1080 rows at 1440 x 1080.
constexpr PixelSize bordered{768, 576};
// The second size is the image without its border, which the hint needs: scale 2 is 1536 x 1152
// with the border, too tall for 1080 rows, but 1280 x 960 without it.
const WindowImage withBorder{bordered, aspect};
const WindowImage noBorder{aspect};

struct OpeningCase {
  const char* what;
  WindowImage image;
  // Empty for a desktop that cannot be asked: the scale is then taken unchecked (3 gives 2304 x
  // 1728), and no scale means scale 1.
  std::optional<PixelSize> room;
  std::optional<int> scale;
  ScaleMode mode;
  // A row that gives the size alone expects an empty note.
  OpeningSize opens;
};

TEST(WindowLayout, OpensAtTheLargestThatFitsTheWorkAreaOrAtTheScaleAskedForWhenItFits) {
  const std::string full = "the 1920 x 1080 work area";
  // In whole scales the tighter side decides: 1400 / 576 leaves room for 2, so 1536 x 1152. In
  // 4320 rows nine heights of 480 would fit, but 8 is the most expected. Below scale 1 the shape
  // is kept and the width rounded down: 400 * 640 / 480 gives 533.
  const OpeningCase cases[] = {
      {"the fit of a 1080p desktop",
       withBorder,
       PixelSize{1920, 1080},
       {},
       ScaleMode::fit,
       {{1440, 1080}}},
      {"less a window manager's title bar",
       withBorder,
       PixelSize{1920, 1056},
       {},
       ScaleMode::fit,
       {{1408, 1056}}},
      {"a scale that fits", withBorder, PixelSize{1920, 1080}, 1, ScaleMode::fit, {{768, 576}}},
      {"a scale that fits exactly",
       noBorder,
       PixelSize{1280, 960},
       2,
       ScaleMode::integer,
       {{1280, 960}}},
      {"a scale too large for the fit",
       withBorder,
       PixelSize{1920, 1080},
       2,
       ScaleMode::fit,
       {{1440, 1080},
        "--scale 2 (1536 x 1152) does not fit " + full +
            "; the window opens at 1440 x 1080, the largest that fits; --border off would fit "
            "scale 2 (1280 x 960)"}},
      {"a scale too large without the border's hint",
       noBorder,
       PixelSize{1920, 1080},
       3,
       ScaleMode::fit,
       {{1440, 1080},
        "--scale 3 (1920 x 1440) does not fit " + full +
            "; the window opens at 1440 x 1080, the largest that fits"}},
      {"integer, only scale 1",
       withBorder,
       PixelSize{1920, 1080},
       {},
       ScaleMode::integer,
       {{768, 576},
        "only scale 1 (768 x 576) fits " + full +
            " in whole scales; --border off would fit scale 2 (1280 x 960)"}},
      {"integer, only scale 1 without a border",
       noBorder,
       PixelSize{1000, 700},
       {},
       ScaleMode::integer,
       {{640, 480}, "only scale 1 (640 x 480) fits the 1000 x 700 work area in whole scales"}},
      {"integer, a scale too large",
       withBorder,
       PixelSize{1920, 1080},
       4,
       ScaleMode::integer,
       {{768, 576},
        "--scale 4 (3072 x 2304) does not fit " + full +
            "; the window opens at scale 1; --border off would fit scale 2 (1280 x 960)"}},
      {"integer, two scales",
       withBorder,
       PixelSize{2560, 1400},
       {},
       ScaleMode::integer,
       {{1536, 1152}}},
      {"integer, no more than the renderer offers",
       noBorder,
       PixelSize{7680, 4320},
       {},
       ScaleMode::integer,
       {{5120, 3840}}},
      {"integer, smaller than scale 1",
       noBorder,
       PixelSize{600, 400},
       {},
       ScaleMode::integer,
       {{533, 400},
        "scale 1 (640 x 480) is larger than the 600 x 400 work area; the window opens smaller"}},
      {"a desktop that cannot be asked",
       withBorder,
       std::nullopt,
       3,
       ScaleMode::fit,
       {{2304, 1728}}},
      {"a desktop that cannot be asked, no scale",
       withBorder,
       std::nullopt,
       {},
       ScaleMode::fit,
       {{768, 576}}},
  };
  for (const OpeningCase& c : cases) {
    // The call in the message runs only when the comparison fails, to show the note that was
    // really given.
    EXPECT_EQ(openingSize(c.image, c.room, c.scale, c.mode), c.opens)
        << c.what << ": " << openingSize(c.image, c.room, c.scale, c.mode).note;
  }
}

}  // namespace
}  // namespace tale::frontend
