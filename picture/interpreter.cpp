// The picture interpreter: walks the byte-coded commands and hands each group to the
// rasterisers and the fill, never reading at or beyond the picture's extent.
#include <algorithm>

#include "picture/picture.h"

namespace tale::picture {

// The read position over one picture. Every read is bounded by the extent, the look at the
// next byte included; the position is 16 bits wide, so a picture holds at most 65,535 bytes.
class PictureRenderer::PictureReader {
 public:
  explicit PictureReader(std::span<const uint8_t> picture)
      : bytes_(picture.first(std::min<size_t>(picture.size(), 0xFFFF))) {}

  bool take(uint8_t& value) {
    if (position_ >= bytes_.size()) return false;
    value = bytes_[position_++];
    return true;
  }
  bool takePoint(Point& point) { return take(point.x) && take(point.y); }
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

struct PictureRenderer::Command {
  uint8_t byte;
  Outcome (PictureRenderer::*run)(PictureReader&, runtime::FillContext);
};

// A picture that runs out of bytes before its end command keeps everything drawn so far:
// each group whose bytes were all there is drawn, a group cut off by the extent is not, and
// drawing stops there with the read position at the extent. A command ends at the first byte
// after a group that is not below the commands, or where the bytes run out.
PictureRenderer::Outcome PictureRenderer::runPolyline(PictureReader& in, runtime::FillContext) {
  Point current;
  Point second;
  if (!in.takePoint(current)) return Outcome::next;
  do {
    if (!in.takePoint(second)) return Outcome::next;
    drawLine(current.x, current.y, second.x, second.y);
    current = second;
  } while (in.groupFollows());
  return Outcome::next;
}

PictureRenderer::Outcome PictureRenderer::runRectangles(PictureReader& in, runtime::FillContext) {
  do {
    Point corner;
    Point size;
    if (!in.takePoint(corner) || !in.takePoint(size)) return Outcome::next;
    drawRectangle(corner.x, corner.y, size.x, size.y);
  } while (in.groupFollows());
  return Outcome::next;
}

PictureRenderer::Outcome PictureRenderer::runEllipses(PictureReader& in, runtime::FillContext) {
  do {
    Point centre;
    Point radii;
    if (!in.takePoint(centre) || !in.takePoint(radii)) return Outcome::next;
    drawEllipse(centre.x, centre.y, radii.x, radii.y);
  } while (in.groupFollows());
  return Outcome::next;
}

PictureRenderer::Outcome PictureRenderer::runFill(PictureReader& in, runtime::FillContext context) {
  // The colour byte is taken whatever its value; a fill may have no seed at all.
  uint8_t colour = 0;
  if (!in.take(colour)) return Outcome::next;
  raster_.selectFillColour(colour);
  while (in.groupFollows()) {
    Point seed;
    if (!in.takePoint(seed)) return Outcome::next;
    floodFill(seed.x, seed.y, context);
  }
  return Outcome::next;
}

PictureRenderer::Outcome PictureRenderer::runEnd(PictureReader&, runtime::FillContext) {
  return Outcome::end;
}

uint16_t PictureRenderer::drawPicture(std::span<const uint8_t> picture,
                                      runtime::FillContext context) {
  // Searched from the last pair to the first; the bytes are distinct, so the order only
  // keeps the table's shape.
  static constexpr std::array<Command, 5> commands = {{
      {command::end, &PictureRenderer::runEnd},
      {command::ellipses, &PictureRenderer::runEllipses},
      {command::fill, &PictureRenderer::runFill},
      {command::rectangles, &PictureRenderer::runRectangles},
      {command::polyline, &PictureRenderer::runPolyline},
  }};

  raster_.setPlotModeOr();
  PictureReader in(picture);
  uint8_t byte = 0;
  while (in.take(byte)) {
    // A byte that names no command is skipped on its own.
    auto found = std::find_if(commands.rbegin(), commands.rend(),
                              [byte](const Command& c) { return c.byte == byte; });
    if (found == commands.rend()) continue;
    Outcome outcome = (this->*(found->run))(in, context);
    if (outcome != Outcome::next) break;
  }
  return in.position();
}

}  // namespace tale::picture
