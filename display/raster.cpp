#include "display/raster.h"

namespace tale::display {

void Raster::initDisplay() {
  config.modelByte = machine_.readModelByte();
  pc::VideoAdapter& video = machine_.video;
  if (config.modelByte == pcjrModel) {
    video.setMode(9);
    return;
  }
  video.setMode(4);
  if (config.rgbMonitor != 0) {
    video.setColours(0, 1);  // background and border blue
    video.setColours(1, 0);  // palette 0: green, red, brown
    return;
  }
  for (size_t i = 0; i < compositeCrtc.size(); ++i) {
    video.out(pc::port::crtcIndex, static_cast<uint8_t>(i));
    video.out(pc::port::crtcData, compositeCrtc[i]);
  }
  // 640-dot graphics with the colour burst on, and foreground colour 15.
  video.out(pc::port::modeControl, 0x1A);
  video.out(pc::port::colourSelect, 0x3F);
}

DisplayKind Raster::displayKind() const {
  if (config.modelByte == pcjrModel) return DisplayKind::pcjr;
  return config.rgbMonitor != 0 ? DisplayKind::rgb : DisplayKind::composite;
}

PixelLocation Raster::pixelAddress(uint16_t x, uint16_t y) const {
  auto sy = static_cast<uint16_t>((y & 0xFF) + view.originY);
  if (sy >= view.limitY) return {};
  auto sx = static_cast<uint16_t>((x & 0xFF) + view.originX);
  if (sx >= rasterWidth) return {};
  return rawPixelAddress(sx, sy);
}

PixelLocation Raster::rawPixelAddress(uint16_t x, uint16_t y) const {
  // Rows beyond the raster would run past the row table: they wrap back into it, so that a
  // caller outside the screen gets an address in video memory and never a read past the table.
  if (isPcjr()) {
    size_t row = (2u * (y / 4u)) % rowOffsets.size();
    return {true, pc::pcjrSegment, static_cast<uint16_t>(rowOffsets[row] + bankOffsets[y % 4] + x),
            2};
  }
  size_t row = (y / 2u) % rowOffsets.size();
  return {true, pc::cgaSegment, static_cast<uint16_t>(rowOffsets[row] + bankOffsets[y % 2] + x / 2),
          static_cast<uint8_t>(x % 2)};
}

void Raster::plotPixel(uint16_t x, uint16_t y) {
  PixelLocation at = pixelAddress(x, y);
  if (!at.inView) return;
  uint8_t mask = pixelMasks[at.maskIndex];
  uint8_t byte = readVideo(at);
  writeVideo(at,
             plotMode == 0 ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte ^ mask));
}

void Raster::setPictureOrigin(uint16_t x, uint16_t y) {
  view.originX = x;
  view.originY = y;
}

void Raster::setPictureClip(uint16_t limitY) {
  // The view never reaches below the raster's 200 rows.
  view.limitY = limitY > rasterHeight ? rasterHeight : limitY;
}

void Raster::selectFillColour(uint16_t colour) {
  // Colours above 15 have no table entry: their low four bits choose one.
  size_t index = colour & 0x0F;
  if (isPcjr()) {
    fillPattern = pcjrColours[index];
  } else if (config.rgbMonitor != 0) {
    fillPattern = rgbColours[index];
  } else {
    fillPattern = compositeColours[index];
  }
}

uint8_t Raster::readVideo(const PixelLocation& at) const {
  return machine_.video.read(at.segment, at.offset);
}

void Raster::writeVideo(const PixelLocation& at, uint8_t value) {
  machine_.video.write(at.segment, at.offset, value);
}

}  // namespace tale::display
