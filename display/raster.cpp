#include "display/raster.h"

#include <stdexcept>
#include <string>

namespace tale::display {

namespace {
// The composite set-up: 640-dot graphics with the colour burst on, and lit dots in white.
constexpr uint8_t compositeModeControl =
    pc::modebit::graphics | pc::modebit::videoEnable | pc::modebit::hires;
constexpr uint8_t compositeColourSelect =
    pc::colourbit::palette | pc::colourbit::intensity | pc::colourbit::colour;
// The RGB set-up's BIOS colour calls.
constexpr uint8_t blue = 1;
constexpr uint8_t greenRedBrown = 0;
}  // namespace

void Raster::initDisplay() {
  config.modelByte = machine_.readModelByte();
  pc::VideoAdapter& video = machine_.video;
  if (isPcjr()) {
    video.setMode(pc::pcjrMode9.number);
    return;
  }
  video.setMode(pc::cgaMode4.number);
  if (config.rgbMonitor != 0) {
    video.setColours(0, blue);           // background and border
    video.setColours(1, greenRedBrown);  // palette 0
    return;
  }
  for (size_t i = 0; i < compositeCrtc.size(); ++i) {
    video.out(pc::port::crtcIndex, static_cast<uint8_t>(i));
    video.out(pc::port::crtcData, compositeCrtc[i]);
  }
  video.out(pc::port::modeControl, compositeModeControl);
  video.out(pc::port::colourSelect, compositeColourSelect);
}

void Raster::chooseRgbMonitor() {
  config.rgbMonitor = 0xFF;
  initDisplay();
}

const DisplayProfile& Raster::profile() const {
  // The program tells the PCjr from the CGA by the model byte alone, and the CGA's monitors
  // apart by the answer it keeps.
  const pc::MachineKind machine = isPcjr() ? pc::MachineKind::pcjr : pc::MachineKind::cga;
  const bool rgb = config.rgbMonitor != 0;
  for (const DisplayProfile& candidate : displayProfiles) {
    if (candidate.machine == machine &&
        (!candidate.asksMonitorQuestion || candidate.rgbMonitor == rgb)) {
      return candidate;
    }
  }
  return displayProfiles.front();
}

void setUpDisplay(Raster& raster, const DisplayProfile& profile) {
  if (raster.video().kind() != profile.machine) {
    throw std::invalid_argument("display profile '" + std::string(profile.word) +
                                "' set up on another machine");
  }
  raster.initDisplay();
  if (profile.asksMonitorQuestion && profile.rgbMonitor) raster.chooseRgbMonitor();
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
  fillPattern = profile().colours[colour % pictureColourCount];
}

uint8_t Raster::readVideo(const PixelLocation& at) const {
  return machine_.video.read(at.segment, at.offset);
}

void Raster::writeVideo(const PixelLocation& at, uint8_t value) {
  machine_.video.write(at.segment, at.offset, value);
}

}  // namespace tale::display
