/*
 * Checks how the raster turns picture coordinates into video memory addresses, plots dots, picks
 * fill patterns and sets up the three displays. A Fixture first sets up the display, then puts the
 * picture at the screen's top left corner with a clip of 200 rows, so that picture and screen
 * coordinates agree until a test changes them. Results are read back from the emulated adapter's
 * memory and registers as well as from the raster itself.
 */
#include "display/raster.h"

#include <gtest/gtest.h>

namespace tale::display {
namespace {

struct Fixture {
  explicit Fixture(DisplayKind kind)
      : machine(machineConfigFor(displayProfile(kind))), raster(machine) {
    setUpDisplay(raster, displayProfile(kind));
    raster.setPictureOrigin(0, 0);
    raster.setPictureClip(200);
  }
  // The program's own configuration on a machine, whatever it holds.
  Fixture(pc::MachineKind kind, uint8_t rgbMonitor)
      : machine(pc::MachineConfig{.kind = kind}), raster(machine) {
    // initDisplay reads this to choose between the two CGA displays, so it has to be set first.
    raster.config.rgbMonitor = rgbMonitor;
    raster.initDisplay();
    raster.setPictureOrigin(0, 0);
    raster.setPictureClip(200);
  }
  // The machine must be declared before the raster, which is constructed from it.
  pc::Machine machine;
  Raster raster;
};

TEST(Raster, PixelAddressesOfBothLayouts) {
  struct Case {
    DisplayKind kind;
    uint16_t x, y, offset;
    uint8_t mask;
  } cases[] = {
      {DisplayKind::composite, 0, 0, 0x0000, 0xF0}, {DisplayKind::composite, 1, 1, 0x2000, 0x0F},
      {DisplayKind::composite, 2, 2, 81, 0xF0},     {DisplayKind::rgb, 159, 199, 0x3F3F, 0x0F},
      {DisplayKind::pcjr, 0, 1, 0x2000, 0xFF},      {DisplayKind::pcjr, 0, 2, 0x4000, 0xFF},
      {DisplayKind::pcjr, 0, 3, 0x6000, 0xFF},      {DisplayKind::pcjr, 0, 4, 160, 0xFF},
      {DisplayKind::pcjr, 159, 199, 0x7F3F, 0xFF},
  };
  for (const Case& c : cases) {
    Fixture f(c.kind);
    PixelLocation at = f.raster.pixelAddress(c.x, c.y);
    EXPECT_TRUE(at.inView);
    EXPECT_EQ(at.offset, c.offset) << c.x << "," << c.y;
    EXPECT_EQ(pixelMasks[at.maskIndex], c.mask) << c.x << "," << c.y;
    EXPECT_EQ(at.segment, c.kind == DisplayKind::pcjr ? 0x1800 : 0xB800);
  }
}

TEST(Raster, ClipsAndKeepsLowBytes) {
  Fixture f(DisplayKind::composite);
  f.raster.setPictureClip(136);
  // Coordinates are cut to their low byte before they are tested: 261 becomes 5 and is in view,
  // while 0xFFFF becomes 255 and lies past the last column, 159. The clip is the first hidden row,
  // so 135 shows and 136 does not.
  struct Case {
    uint16_t x, y;
    bool inView;
  } cases[] = {{160, 0, false}, {261, 10, true}, {0xFFFF, 10, false},
               {0, 135, true},  {0, 136, false}, {0x100 + 5, 0x100 + 3, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(f.raster.pixelAddress(c.x, c.y).inView, c.inView) << c.x << "," << c.y;
  }
  EXPECT_EQ(f.raster.pixelAddress(261, 10).offset, f.raster.pixelAddress(5, 10).offset);
  f.raster.setPictureClip(200);
  EXPECT_TRUE(f.raster.pixelAddress(0, 199).inView);
  f.raster.setPictureOrigin(10, 0);
  // The origin is added before the right edge is tested: 149 + 10 = 159 is the last column, and
  // 150 + 10 = 160 is outside.
  EXPECT_EQ(f.raster.pixelAddress(149, 0).offset, f.raster.rawPixelAddress(159, 0).offset);
  EXPECT_FALSE(f.raster.pixelAddress(150, 0).inView);
}

TEST(Raster, PlotOrAndXor) {
  Fixture f(DisplayKind::composite);
  // Plotting begins in OR mode, so a second plot of the same dot changes nothing. In XOR mode the
  // pair at x = 2 cancels out without touching its neighbour in the low nibble, and one more plot
  // at x = 3 clears the byte.
  f.raster.plotPixel(3, 0);
  f.raster.plotPixel(3, 0);
  EXPECT_EQ(f.machine.video.read(0xB800, 1), 0x0F);
  f.raster.setPlotModeXor();
  f.raster.plotPixel(2, 0);
  f.raster.plotPixel(2, 0);
  EXPECT_EQ(f.machine.video.read(0xB800, 1), 0x0F);
  f.raster.plotPixel(3, 0);
  EXPECT_EQ(f.machine.video.read(0xB800, 1), 0x00);
}

TEST(Raster, FillColoursOfEachDisplay) {
  struct Case {
    pc::MachineKind kind;
    uint8_t rgb;
    uint16_t colour, pattern;
  } cases[] = {
      {pc::MachineKind::cga, 0xFF, 1, 0xDAAD}, {pc::MachineKind::cga, 0xFF, 5, 0x0000},
      {pc::MachineKind::cga, 0xFF, 3, 0x0011}, {pc::MachineKind::pcjr, 0, 14, 0x0080},
      {pc::MachineKind::cga, 0, 15, 0},        {pc::MachineKind::cga, 0xFF, 15, 0},
      {pc::MachineKind::pcjr, 0, 15, 0},       {pc::MachineKind::cga, 0, 0, 0xDD},
      {pc::MachineKind::cga, 0, 0x13, 0x33},   {pc::MachineKind::pcjr, 0xFF, 2, 0x66},
  };
  // The pattern depends on the display as well as the colour number, so the cases mix machines and
  // monitor flags; colour 15 gives 0 on all three displays.
  for (const Case& c : cases) {
    Fixture f(c.kind, c.rgb);
    f.raster.selectFillColour(c.colour);
    EXPECT_EQ(f.raster.fillPattern, c.pattern) << c.colour;
  }
}

TEST(Raster, InitDisplaySetsUpEachKind) {
  Fixture composite(pc::MachineKind::cga, 0);
  EXPECT_EQ(composite.raster.profile().kind, DisplayKind::composite);
  EXPECT_EQ(composite.machine.video.modeControl(),
            pc::modebit::graphics | pc::modebit::videoEnable | pc::modebit::hires);
  EXPECT_EQ(composite.machine.video.colourSelect(),
            pc::colourbit::palette | pc::colourbit::intensity | 15)
      << "palette 1, bright, lit dots white";
  for (size_t i = 0; i < compositeCrtc.size(); ++i) {
    EXPECT_EQ(composite.machine.video.crtc(i), compositeCrtc[i]);
  }

  Fixture rgb(pc::MachineKind::cga, 0xFF);
  EXPECT_EQ(rgb.raster.profile().kind, DisplayKind::rgb);
  EXPECT_EQ(rgb.machine.video.mode(), 4);
  EXPECT_EQ(rgb.machine.video.colourSelect(), 0x01) << "blue background, palette 0";

  Fixture pcjr(pc::MachineKind::pcjr, 0xFF);
  EXPECT_EQ(pcjr.raster.profile().kind, DisplayKind::pcjr);
  EXPECT_EQ(pcjr.machine.video.mode(), 9) << "whatever rgbMonitor holds";
  EXPECT_EQ(pcjr.raster.config.modelByte, 0xFD);

  // Every mode set clears the screen.
  composite.raster.plotPixel(0, 0);
  composite.raster.initDisplay();
  EXPECT_EQ(composite.machine.video.read(0xB800, 0), 0);
}

TEST(Raster, RawAddressesOutsideTheScreenStayInVideoMemory) {
  Fixture f(DisplayKind::composite);
  // These are the left edge of text column 255 and the bottom dot row of text row 255, so x is
  // 1020 and y is 2047. A raw address is not clipped and still counts as in view, so the write
  // below really goes ahead.
  PixelLocation at = f.raster.rawPixelAddress(4 * 255, 8 * 256 - 1);
  EXPECT_TRUE(at.inView);
  f.raster.writeVideo(at, 1);  // must not write out of bounds
}

}  // namespace
}  // namespace tale::display
