#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "picture/picture.h"
#include "picture/picture_rig.h"

namespace tale::testing {
namespace {

using picture::SpanRecord;
using runtime::FillContext;
using Bytes = std::vector<uint8_t>;

constexpr FillContext story = FillContext::storyPicture;
// Room for about ten thousand spans: more than any picture of 160 x 200 pixels needs.
constexpr uint16_t hugeReserve = 0xFFFF;

struct FilledRun {
  int y, left, right, relation;
  friend bool operator==(const FilledRun&, const FilledRun&) = default;
};

std::ostream& operator<<(std::ostream& out, const FilledRun& r) {
  return out << "row " << r.y << " [" << r.left << ", " << r.right << ") relation " << r.relation;
}

struct RunRecorder : picture::SpanObserver {
  void spanStarted(const SpanRecord& span, size_t depth) override {
    runs.push_back({span.y, span.left, span.right, span.relation});
    deepest = std::max(deepest, depth);
  }
  std::vector<FilledRun> runs;
  size_t deepest = 0;
};

// Every pixel of `area` holds the fill's value; every other pixel holds what it held before.
// The expected memory is built pixel by pixel, the plain way the runs must match.
void expectFilled(const PictureRig& rig, const std::vector<uint8_t>& before, uint16_t pattern,
                  const PixelSet& area, const std::string& what) {
  std::vector<uint8_t> expected = before;
  for (const auto& [x, y] : area) {
    display::PixelLocation at =
        rig.raster.rawPixelAddress(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    uint8_t value = rig.filledValue(pattern, x, y);
    expected[at.offset] |= at.maskIndex == 0 ? static_cast<uint8_t>(value << 4) : value;
  }
  const std::vector<uint8_t> actual = rig.memory();
  if (actual == expected) return;
  int wrong = 0;
  for (int y = 0; y < display::rasterHeight && wrong < 5; ++y) {
    for (int x = 0; x < display::rasterWidth && wrong < 5; ++x) {
      display::PixelLocation at =
          rig.raster.rawPixelAddress(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      uint8_t mask = display::pixelMasks[at.maskIndex];
      if ((actual[at.offset] & mask) != (expected[at.offset] & mask)) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is "
                      << int(actual[at.offset] & mask) << ", expected "
                      << int(expected[at.offset] & mask) << " (under mask " << int(mask) << ")";
        ++wrong;
      }
    }
  }
}

PixelSet block(int fromX, int toX, int fromY, int toY) {
  PixelSet set;
  for (int y = fromY; y <= toY; ++y) {
    for (int x = fromX; x <= toX; ++x) set.insert({x, y});
  }
  return set;
}

class Fill : public ::testing::TestWithParam<DisplayKind> {};

TEST_P(Fill, FollowsTheWorkedExampleRunByRun) {
  PictureRig rig(GetParam());
  RunRecorder recorder;
  rig.renderer.setSpanObserver(&recorder);
  rig.renderer.drawPicture(Bytes{0xF5, 0x00, 0x00, 0x09, 0x06, 0xF0, 0x03, 0x02, 0x05, 0x02, 0xF4,
                                 0x00, 0x04, 0x03, 0xFF},
                           story);
  const std::vector<FilledRun> expected = {
      {3, 1, 9, 0xFF}, {2, 1, 3, 1}, {1, 1, 9, 1}, {2, 6, 9, 2}, {4, 1, 9, 2}, {5, 1, 9, 2},
  };
  EXPECT_EQ(recorder.runs, expected);
  EXPECT_EQ(recorder.deepest, 4u);
  EXPECT_EQ(rig.renderer.deepestSpanCount(), 4u);
  EXPECT_EQ(rig.renderer.spanCount(), 6u);
  EXPECT_EQ(rig.pixel(4, 3), rig.filledValue(rig.raster.fillPattern, 4, 3));
  EXPECT_EQ(rig.pixel(6, 2), rig.filledValue(rig.raster.fillPattern, 6, 2));
}

TEST_P(Fill, FillsTheInsideOfTheFrame) {
  PictureRig rig(GetParam());
  rig.renderer.drawPicture(picture::framePicture, story);
  const auto before = rig.memory();
  rig.raster.selectFillColour(1);  // both pattern bytes non-zero on every display
  rig.renderer.floodFill(80, 60, story);
  EXPECT_EQ(rig.renderer.spanCount(), 134u);
  EXPECT_EQ(rig.renderer.deepestSpanCount(), 75u);
  expectFilled(rig, before, rig.raster.fillPattern, block(1, 158, 1, 134), "frame");
}

TEST_P(Fill, DeepestSpanGetsNoChildren) {
  // Room for six spans: the chains above and below the seed end five rows away.
  const uint16_t reserve = 286;
  PictureRig rig(GetParam(), reserve);
  ASSERT_EQ(rig.renderer.spanCapacity(story), 6u);
  rig.renderer.drawPicture(picture::framePicture, story);
  const auto before = rig.memory();
  rig.raster.selectFillColour(1);
  rig.renderer.floodFill(80, 60, story);
  expectFilled(rig, before, rig.raster.fillPattern, block(1, 158, 55, 65), "six spans");
  EXPECT_EQ(rig.renderer.deepestSpanCount(), 6u);

  // The banner's fill starts from a shallower call chain: 14 spans fit.
  PictureRig banner(GetParam(), reserve);
  ASSERT_EQ(banner.renderer.spanCapacity(FillContext::banner), 14u);
  banner.renderer.drawPicture(picture::framePicture, FillContext::banner);
  banner.raster.selectFillColour(1);
  banner.renderer.floodFill(80, 60, FillContext::banner);
  expectFilled(banner, before, banner.raster.fillPattern, block(1, 158, 47, 73), "banner");
}

TEST_P(Fill, TinyReservesFillTheSeedRunOrNothing) {
  struct Case {
    uint16_t reserve;
    FillContext context;
    size_t capacity;
    PixelSet area;
  };
  const Case cases[] = {
      {256, story, 1, block(1, 158, 60, 60)},
      {255, story, 0, {}},
      {206, FillContext::banner, 1, block(1, 158, 60, 60)},
      {100, FillContext::banner, 0, {}},
  };
  for (const Case& c : cases) {
    PictureRig rig(GetParam(), c.reserve);
    ASSERT_EQ(rig.renderer.spanCapacity(c.context), c.capacity) << c.reserve;
    rig.renderer.drawPicture(picture::framePicture, c.context);
    const auto before = rig.memory();
    rig.raster.selectFillColour(1);
    rig.renderer.floodFill(80, 60, c.context);
    expectFilled(rig, before, rig.raster.fillPattern, c.area,
                 "reserve " + std::to_string(c.reserve));
  }
}

TEST_P(Fill, ReachesTheEdgesOfTheView) {
  // No outline at all: the view's edges bound the area, the seed at x 0 gives `left` 0.
  PictureRig rig(GetParam());
  RunRecorder recorder;
  rig.renderer.setSpanObserver(&recorder);
  const auto before = rig.memory();
  rig.raster.selectFillColour(0);
  rig.renderer.floodFill(0, 60, story);
  ASSERT_FALSE(recorder.runs.empty());
  EXPECT_EQ(recorder.runs.front(), (FilledRun{60, 0, 160, 0xFF}));
  expectFilled(rig, before, rig.raster.fillPattern, block(0, 159, 0, 135), "open view");
}

TEST_P(Fill, DoesNothingWhereItCannotStart) {
  struct Case {
    const char* name;
    uint16_t colour, x, y;
  };
  const Case cases[] = {
      {"seed on the outline", 1, 0, 60},
      {"seed right of the view", 1, 160, 60},
      {"seed at 255", 1, 255, 60},
      {"seed below the view", 1, 80, 136},
      {"colour 15 is no pattern", 15, 80, 60},
  };
  for (const Case& c : cases) {
    PictureRig rig(GetParam());
    rig.renderer.drawPicture(picture::framePicture, story);
    const auto before = rig.memory();
    rig.raster.selectFillColour(c.colour);
    rig.renderer.floodFill(c.x, c.y, story);
    EXPECT_EQ(rig.memory(), before) << c.name;
    EXPECT_EQ(rig.renderer.spanCount(), 0u) << c.name;
  }
}

TEST_P(Fill, AFilledPixelIsSet) {
  PictureRig rig(GetParam());
  rig.renderer.drawPicture(picture::framePicture, story);
  rig.raster.selectFillColour(4);
  rig.renderer.floodFill(80, 60, story);
  const auto before = rig.memory();
  for (uint16_t colour = 0; colour < 16; ++colour) {
    rig.raster.selectFillColour(colour);
    rig.renderer.floodFill(80, 61, story);
    EXPECT_EQ(rig.memory(), before) << colour;
  }
}

INSTANTIATE_TEST_SUITE_P(AllDisplays, Fill, ::testing::ValuesIn(allDisplayKinds),
                         [](const auto& info) { return kindName(info.param); });

TEST(Fill, RgbOddRowsTakeTheHighByte) {
  PictureRig rig(DisplayKind::rgb);
  rig.renderer.drawPicture(picture::framePicture, story);
  const auto before = rig.memory();
  // Colour 3 has no odd-row byte: those rows stay clear, yet the fill reaches every row.
  rig.raster.selectFillColour(3);
  ASSERT_EQ(rig.raster.fillPattern, 0x0011);
  rig.renderer.floodFill(80, 60, story);
  expectFilled(rig, before, 0x0011, block(1, 158, 1, 134), "colour 3");
  EXPECT_EQ(rig.pixel(80, 60), 1);
  EXPECT_EQ(rig.pixel(80, 61), 0);

  // A later fill from an odd row is boxed in by the rows above and below.
  const auto afterFirst = rig.memory();
  rig.raster.selectFillColour(1);
  rig.renderer.floodFill(80, 61, story);
  expectFilled(rig, afterFirst, 0xDAAD, block(1, 158, 61, 61), "odd row");
  EXPECT_EQ(rig.pixel(80, 61), 0x0D);  // 0xDA, high nibble for even x
  EXPECT_EQ(rig.pixel(81, 61), 0x0A);

  PictureRig none(DisplayKind::rgb);
  none.raster.selectFillColour(5);
  const auto blank = none.memory();
  none.renderer.floodFill(80, 60, story);
  EXPECT_EQ(none.memory(), blank);
}

// The runs against a pixel-by-pixel reading of the same row, for every start and every
// alignment of the set pixels that stop them, near and past the eight bytes read at once; in
// the rows at the start and the end of video memory too.
TEST(Fill, RunsStopAtTheFirstSetPixel) {
  for (DisplayKind kind : allDisplayKinds) {
    // 41 is odd: on RGB the high byte. Row 0 starts video memory; row 199 ends the CGA's
    // second bank and the PCjr's fourth, the last.
    for (int y : {0, 41, 199}) {
      for (int stopLeft : {-1, 0, 1, 6, 7}) {
        for (int stopRight : {8, 9, 14, 15, 16, 17, 31, 33, 200}) {
          PictureRig rig(kind, runtime::defaultReserveSize, display::rasterHeight);
          for (int start = 0; start < 24; ++start) {
            rig.raster.initDisplay();  // a clear screen
            if (stopLeft >= 0) rig.raster.plotPixel(static_cast<uint16_t>(stopLeft), y);
            if (stopRight < 160) rig.raster.plotPixel(static_cast<uint16_t>(stopRight), y);
            rig.raster.selectFillColour(1);
            const uint16_t pattern = rig.raster.fillPattern;
            const auto before = rig.memory();
            const std::string where =
                kindName(kind) + " row " + std::to_string(y) + " start " + std::to_string(start);

            int expectRight = start;
            while (expectRight < 160 && rig.pixel(expectRight, y) == 0) ++expectRight;
            const uint16_t right = rig.renderer.fillRunRight(static_cast<uint8_t>(start), y);
            EXPECT_EQ(right, expectRight) << where;
            PixelSet area = expectRight > start ? block(start, expectRight - 1, y, y) : PixelSet{};

            int expectLeft = start - 1;
            while (expectLeft >= 0 && rig.pixel(expectLeft, y) == 0) --expectLeft;
            if (start > 0) {
              const uint16_t left = rig.renderer.fillRunLeft(static_cast<uint8_t>(start - 1), y);
              EXPECT_EQ(left, static_cast<uint16_t>(expectLeft)) << where;
              if (expectLeft < start - 1) {
                PixelSet run = block(expectLeft + 1, start - 1, y, y);
                area.insert(run.begin(), run.end());
              }
            }
            expectFilled(rig, before, pattern, area, where);
          }
        }
      }
    }
  }
}

TEST(Fill, LeftRunPastXZeroGivesFFFF) {
  PictureRig rig(DisplayKind::composite);
  rig.raster.selectFillColour(2);
  EXPECT_EQ(rig.renderer.fillRunLeft(7, 20), 0xFFFF);
  EXPECT_EQ(rig.renderer.fillRunRight(8, 20), 160);
  EXPECT_EQ(rig.pixel(0, 20), 0x08);
  EXPECT_EQ(rig.pixel(159, 20), 0x08);
  EXPECT_EQ(rig.renderer.fillRunRight(200, 20), 200);  // out of view: nothing
  EXPECT_EQ(rig.renderer.fillPixelTest(2, 20), 0x80);  // its bits under the mask
  EXPECT_EQ(rig.renderer.fillPixelTest(3, 20), 0x08);
  EXPECT_EQ(rig.renderer.fillPixelTest(3, 21), 0);
  EXPECT_EQ(rig.renderer.fillPixelTest(160, 21), 0xFFFF);
  EXPECT_EQ(rig.renderer.fillPixelTest(3, 136), 0xFFFF);
}

TEST(Fill, OtherOriginsStayInView) {
  struct Case {
    uint16_t originX;
    int firstColumn, lastColumn;  // on the screen
  };
  // Moved right, the view's edge stops the runs; moved left, x 160 of the fill's own does.
  // An odd shift puts the fill's x 160 inside a byte, whose other pixel must stay clear.
  const Case cases[] = {{10, 10, 159},
                        {static_cast<uint16_t>(-10), 0, 149},
                        {1, 1, 159},
                        {static_cast<uint16_t>(-11), 0, 148}};
  for (DisplayKind kind : allDisplayKinds) {
    for (const Case& c : cases) {
      PictureRig rig(kind);
      rig.raster.setPictureOrigin(c.originX, 0);
      const auto before = rig.memory();
      rig.raster.selectFillColour(1);
      rig.renderer.floodFill(50, 60, story);
      // The patterns land by screen column.
      PixelSet area = block(c.firstColumn, c.lastColumn, 0, 135);
      expectFilled(rig, before, rig.raster.fillPattern, area,
                   kindName(kind) + " origin " + std::to_string(c.originX));
    }
  }
}

TEST(Fill, RasterOfAnotherMachineIsLeftAlone) {
  // A raster told it is a PCjr while the adapter is a CGA: the fill must not step through
  // memory that is not there.
  PictureRig rig(DisplayKind::composite);
  rig.raster.config.modelByte = pc::modelPcjr;
  rig.raster.selectFillColour(1);
  const auto before = rig.memory();
  rig.renderer.floodFill(80, 60, story);
  EXPECT_EQ(rig.memory(), before);
}

// The 4-connected clear pixels around the seed, by a plain breadth-first search.
PixelSet regionAround(const PictureRig& rig, int seedX, int seedY, int limitY) {
  PixelSet seen;
  if (rig.pixel(seedX, seedY) != 0) return seen;
  std::deque<std::pair<int, int>> queue = {{seedX, seedY}};
  seen.insert({seedX, seedY});
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    const std::pair<int, int> next[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (auto [nx, ny] : next) {
      if (nx < 0 || nx >= 160 || ny < 0 || ny >= limitY) continue;
      if (rig.pixel(nx, ny) != 0 || seen.contains({nx, ny})) continue;
      seen.insert({nx, ny});
      queue.push_back({nx, ny});
    }
  }
  return seen;
}

// A clear pixel of the picture's rows, drawn at random: the seed of a fill.
std::pair<int, int> clearPixel(const PictureRig& rig, const auto& below) {
  for (;;) {
    const int x = below(160);
    const int y = below(136);
    if (rig.pixel(x, y) == 0) return {x, y};
  }
}

TEST(Fill, ColoursExactlyTheConnectedRegion) {
  std::mt19937 random(20240611);
  auto below = [&random](int n) { return static_cast<uint8_t>(random() % n); };
  for (DisplayKind kind : allDisplayKinds) {
    for (int round = 0; round < 60; ++round) {
      PictureRig rig(kind, hugeReserve);
      // A few outlines, some reaching out of the view.
      Bytes bytes;
      const int shapes = 3 + below(10);
      for (int s = 0; s < shapes; ++s) {
        switch (below(3)) {
          case 0:
            bytes.insert(bytes.end(), {0xF0, below(180), below(150), below(180), below(150),
                                       below(180), below(150)});
            break;
          case 1:
            bytes.insert(bytes.end(), {0xF5, below(170), below(140), below(60), below(60)});
            break;
          default:
            bytes.insert(bytes.end(), {0xF6, below(170), below(140), below(70), below(70)});
            break;
        }
      }
      bytes.push_back(0xFF);
      rig.renderer.drawPicture(bytes, story);
      const auto [seedX, seedY] = clearPixel(rig, below);
      const PixelSet region = regionAround(rig, seedX, seedY, 136);
      const auto before = rig.memory();
      rig.raster.selectFillColour(1 + below(14));
      rig.renderer.floodFill(static_cast<uint16_t>(seedX), static_cast<uint16_t>(seedY), story);
      if (rig.raster.fillPattern == 0) continue;
      expectFilled(rig, before, rig.raster.fillPattern, region,
                   kindName(kind) + " round " + std::to_string(round));
      EXPECT_LE(rig.renderer.deepestSpanCount(), rig.renderer.spanCapacity(story));
    }
  }
}

}  // namespace
}  // namespace tale::testing

namespace tale::testing {
namespace {

// The span fill as plainly as it can be put, one pixel at a time on a grid of the pixels'
// values: the runs it starts, in order, with the depth of the stack at each.
struct SpanModel {
  struct Span {
    int y, left, right, relation, aboveCursor, belowCursor;
  };
  struct Started {
    FilledRun run;
    size_t depth;
    friend bool operator==(const Started&, const Started&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Started& s) {
      return out << s.run << " at depth " << s.depth;
    }
  };

  bool clear(int x, int y) const { return grid[static_cast<size_t>(y * 160 + x)] == 0; }
  void start(int x, int y, int relation) {
    int right = x;
    while (right < 160 && clear(right, y)) ++right;
    int left = x;
    while (left > 0 && clear(left - 1, y)) --left;
    for (int i = left; i < right; ++i)
      grid[static_cast<size_t>(y * 160 + i)] = rig.filledValue(pattern, i, y);
    stack.push_back({y, left, right, relation, left, left});
    started.push_back({{y, left, right, relation}, stack.size()});
  }
  // The first clear pixel of row `childY` under `span` from `cursor` on, past the parent's run
  // when the span was found on `skipFor`'s side of it; -1 when there is none.
  int search(Span& span, int& cursor, int childY, int skipFor) {
    const int from = cursor;
    if (from >= span.right) return -1;
    cursor = span.right;
    if (childY < 0 || childY >= 136) return -1;
    const Span* parent = stack.size() > 1 ? &stack[stack.size() - 2] : nullptr;
    for (int x = from; x < span.right; ++x) {
      if (parent != nullptr && span.relation == skipFor && x >= parent->left && x < parent->right)
        continue;
      if (clear(x, childY)) {
        cursor = x + 1;
        return x;
      }
    }
    return -1;
  }
  void fill(int seedX, int seedY) {
    if (capacity == 0 || !clear(seedX, seedY)) return;
    start(seedX, seedY, picture::relation::seed);
    while (!stack.empty()) {
      if (stack.size() < capacity) {
        Span& top = stack.back();
        int x = search(top, top.aboveCursor, top.y - 1, picture::relation::below);
        if (x >= 0) {
          start(x, top.y - 1, picture::relation::above);
          continue;
        }
        Span& same = stack.back();
        x = search(same, same.belowCursor, same.y + 1, picture::relation::above);
        if (x >= 0) {
          start(x, same.y + 1, picture::relation::below);
          continue;
        }
      }
      const Span finished = stack.back();
      stack.pop_back();
      if (stack.empty()) break;
      (finished.relation == picture::relation::below ? stack.back().belowCursor
                                                     : stack.back().aboveCursor) = finished.right;
    }
  }

  const PictureRig& rig;
  uint16_t pattern;
  size_t capacity;
  std::vector<uint8_t> grid;
  std::vector<Span> stack;
  std::vector<Started> started;
};

struct DepthRecorder : picture::SpanObserver {
  void spanStarted(const SpanRecord& span, size_t depth) override {
    started.push_back({{span.y, span.left, span.right, span.relation}, depth});
  }
  std::vector<SpanModel::Started> started;
};

// Boxes, some nested or overlapping, and a few lines and ellipses: regions of many rows with
// the same run, and ragged ones, under stacks from one span to more than any picture needs.
TEST(Fill, StartsTheSpansOfThePlainModelInItsOrder) {
  std::mt19937 random(20270101);
  auto below = [&random](int n) { return static_cast<uint8_t>(random() % n); };
  for (DisplayKind kind : allDisplayKinds) {
    for (int round = 0; round < 150; ++round) {
      const uint16_t reserve =
          round % 3 == 0 ? hugeReserve : static_cast<uint16_t>(256 + below(250));
      PictureRig rig(kind, reserve);
      Bytes bytes = {0xF5};
      const int boxes = 1 + below(8);
      for (int b = 0; b < boxes; ++b)
        bytes.insert(bytes.end(), {below(150), below(130), below(90), below(90)});
      for (int s = below(4); s > 0; --s) {
        if (below(2) == 0) {
          bytes.insert(bytes.end(), {0xF0, below(160), below(136), below(160), below(136)});
        } else {
          bytes.insert(bytes.end(), {0xF6, below(160), below(136), below(40), below(40)});
        }
      }
      bytes.push_back(0xFF);
      rig.renderer.drawPicture(bytes, story);
      const auto [seedX, seedY] = clearPixel(rig, below);
      rig.raster.selectFillColour(1 + below(14));
      SpanModel model{rig, rig.raster.fillPattern, rig.renderer.spanCapacity(story), {}, {}, {}};
      for (int y = 0; y < 136; ++y) {
        for (int x = 0; x < 160; ++x) model.grid.push_back(rig.pixel(x, y));
      }
      if (model.pattern != 0) model.fill(seedX, seedY);

      DepthRecorder recorder;
      rig.renderer.setSpanObserver(&recorder);
      rig.renderer.floodFill(static_cast<uint16_t>(seedX), static_cast<uint16_t>(seedY), story);
      const std::string what = kindName(kind) + " round " + std::to_string(round);
      ASSERT_EQ(recorder.started, model.started) << what;
      EXPECT_EQ(rig.renderer.spanCount(), model.started.size()) << what;
      std::vector<uint8_t> pixels;
      for (int y = 0; y < 136; ++y) {
        for (int x = 0; x < 160; ++x) pixels.push_back(rig.pixel(x, y));
      }
      EXPECT_EQ(pixels, model.grid) << what;
    }
  }
}

}  // namespace
}  // namespace tale::testing
