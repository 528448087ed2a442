// The picture interpreter: walks the byte-coded commands by the command table and hands each
// group to the rasterisers and the fill, never reading at or beyond the picture's extent.
#include <algorithm>

#include "picture/picture.h"

namespace tale::picture {

namespace {

// The read position over one picture. Every read is bounded by the extent, the look at the
// next byte included; the position is 16 bits wide, so a picture holds at most 65,535 bytes.
class PictureReader {
 public:
  explicit PictureReader(std::span<const uint8_t> picture)
      : bytes_(picture.first(std::min<size_t>(picture.size(), 0xFFFF))) {}

  bool take(uint8_t& value) {
    if (position_ >= bytes_.size()) return false;
    value = bytes_[position_++];
    return true;
  }
  // The next `size` bytes, or false when fewer are left: then the read position is the
  // extent, as it would be after taking the rest one by one.
  bool takeGroup(size_t size, std::span<const uint8_t>& group) {
    if (bytes_.size() - position_ < size) {
      position_ = bytes_.size();
      return false;
    }
    group = bytes_.subspan(position_, size);
    position_ += size;
    return true;
  }
  // Whether another operand group follows: the next byte is there and below the commands.
  // Only a group's first byte is looked at; the rest of it may hold any value.
  bool groupFollows() const {
    return position_ < bytes_.size() && bytes_[position_] < command::first;
  }
  uint16_t position() const { return static_cast<uint16_t>(position_); }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

Point pointAt(std::span<const uint8_t> bytes, size_t at) {
  return {bytes[at], bytes[at + 1]};
}

}  // namespace

class CommandRun {
 public:
  CommandRun(PictureRenderer& renderer, display::Raster& raster, runtime::FillContext context)
      : renderer(renderer), raster(raster), context(context) {}

  PictureRenderer& renderer;
  display::Raster& raster;
  runtime::FillContext context;
  Point pen;  // where the polyline's next line starts
};

namespace step {

void firstLine(CommandRun& run, std::span<const uint8_t> twoPoints) {
  run.pen = pointAt(twoPoints, 0);
  nextLine(run, twoPoints.subspan(2));
}

void nextLine(CommandRun& run, std::span<const uint8_t> point) {
  const Point to = pointAt(point, 0);
  run.renderer.drawLine(run.pen.x, run.pen.y, to.x, to.y);
  run.pen = to;
}

void rectangle(CommandRun& run, std::span<const uint8_t> cornerAndSize) {
  const Point corner = pointAt(cornerAndSize, 0);
  const Point size = pointAt(cornerAndSize, 2);
  run.renderer.drawRectangle(corner.x, corner.y, size.x, size.y);
}

void ellipse(CommandRun& run, std::span<const uint8_t> centreAndRadii) {
  const Point centre = pointAt(centreAndRadii, 0);
  const Point radii = pointAt(centreAndRadii, 2);
  run.renderer.drawEllipse(centre.x, centre.y, radii.x, radii.y);
}

void fillColour(CommandRun& run, std::span<const uint8_t> colour) {
  // Taken whatever its value; a fill may have no seed at all.
  run.raster.selectFillColour(colour[0]);
}

void fillSeed(CommandRun& run, std::span<const uint8_t> seed) {
  const Point at = pointAt(seed, 0);
  run.renderer.floodFill(at.x, at.y, run.context);
}

}  // namespace step

// A picture that runs out of bytes before its end command keeps everything drawn so far:
// each group whose bytes were all there is drawn, a group cut off by the extent is not, and
// drawing stops there with the read position at the extent. A command ends at the first byte
// after a group that is not below the commands, or where the bytes run out.
uint16_t PictureRenderer::drawPicture(std::span<const uint8_t> picture,
                                      runtime::FillContext context) {
  raster_.setPlotModeOr();
  PictureReader in(picture);
  CommandRun run(*this, raster_, context);
  uint8_t byte = 0;
  while (in.take(byte)) {
    // A byte that names no command is skipped on its own.
    const Command* command = findCommand(byte);
    if (command == nullptr) continue;
    if (command->endsPicture) break;
    std::span<const uint8_t> group;
    if (!in.takeGroup(command->firstBytes, group)) break;
    command->first(run, group);
    while (command->groupBytes != 0 && in.groupFollows()) {
      if (!in.takeGroup(command->groupBytes, group)) break;
      command->further(run, group);
    }
  }
  return in.position();
}

}  // namespace tale::picture
