/*
 * Draws a picture on a newly built machine and turns the machine's video state into an image. All
 * drawing goes through renderPicture: the steps hand it pictures cut short by pictureAfter, and
 * the banner hands it the loaded file with settings of its own. As each call builds its own
 * machine, nothing carries over from one image to the next, and every step draws the picture again
 * from its start.
 */
#include "story/picture_render.h"

#include <algorithm>

#include "picture/picture.h"

namespace tale::story {

namespace {

// Where each drawing command's bytes end.
std::vector<size_t> drawingCommandEnds(const PictureBuffer& picture) {
  std::vector<size_t> ends;
  for (const PictureItem& item : splitPicture(picture)) {
    // A command whose last group is cut short gives two ends, one for its whole groups and one for
    // the partial item.
    const bool draws = item.kind == ItemKind::partial ||
                       (item.kind == ItemKind::command && !item.command->endsPicture);
    if (draws) ends.push_back(item.offset + item.size);
  }
  return ends;
}

}  // namespace

PictureBuffer loadPictureBuffer(std::span<const uint8_t> file) {
  PictureBuffer buffer{};
  std::copy_n(file.begin(), std::min(file.size(), buffer.size()), buffer.begin());
  return buffer;
}

// The raster is built on the machine member, so machine must stay declared before raster.
PictureScreen::PictureScreen(display::DisplayKind kind, uint16_t limitY)
    : machine(display::machineConfigFor(display::displayProfile(kind))), raster(machine) {
  display::setUpDisplay(raster, display::displayProfile(kind));
  raster.setPictureOrigin(0, 0);
  raster.setPictureClip(limitY);
}

screen::Image renderPicture(const PictureBuffer& picture, const PictureRenderSettings& settings) {
  PictureScreen drawn(settings.display, settings.limitY);
  picture::PictureRenderer renderer(drawn.raster, settings.reserveSize);
  // Drawn on the same raster before the picture, so the picture goes over the frame.
  if (settings.frame) renderer.drawPicture(picture::framePicture, settings.context);
  renderer.drawPicture(picture, settings.context);
  screen::ScreenRenderer screenRenderer;
  screen::Image image;
  screenRenderer.render(drawn.machine.video, settings.screen, image);
  return image;
}

size_t drawingCommandCount(const PictureBuffer& picture) {
  return drawingCommandEnds(picture).size();
}

PictureBuffer pictureAfter(const PictureBuffer& picture, size_t commands) {
  const std::vector<size_t> ends = drawingCommandEnds(picture);
  // With ends at 5, 9 and 14, 2 commands copy 9 bytes and put the end byte at index 9; 3 or more
  // return the picture unchanged.
  if (commands >= ends.size()) return picture;
  PictureBuffer prefix{};
  // A command before the last ends before the buffer does, which leaves room for the end.
  const size_t end = commands == 0 ? 0 : ends[commands - 1];
  std::copy_n(picture.begin(), end, prefix.begin());
  prefix[end] = endByte;
  return prefix;
}

std::vector<screen::Image> renderPictureSteps(const PictureBuffer& picture,
                                              const PictureRenderSettings& settings) {
  const size_t count = drawingCommandCount(picture);
  std::vector<screen::Image> steps;
  // Stops before the last command, whose image is the whole picture drawn below; with a count of 0
  // or 1 the loop does not run.
  for (size_t i = 1; i < count; ++i)
    steps.push_back(renderPicture(pictureAfter(picture, i), settings));
  steps.push_back(renderPicture(picture, settings));
  return steps;
}

screen::Image bannerImage(pc::StorySource& story, display::DisplayKind display,
                          screen::CompositeMode composite, bool aspect) {
  std::vector<uint8_t> bytes;
  // A banner that cannot be opened or read leaves the bytes empty, and the zeroed buffer is drawn
  // without an error.
  if (pc::OpenedFile banner = story.open("banner", pc::FileAccess::read); banner.file) {
    bytes = pc::readUpTo(*banner.file, pictureBufferSize).value_or(bytes);
  }
  PictureRenderSettings settings;
  settings.display = display;
  settings.context = runtime::FillContext::banner;
  settings.screen.aspect = aspect;
  settings.screen.border = false;
  settings.screen.composite = composite;
  screen::Image image = renderPicture(loadPictureBuffer(bytes), settings);
  // The picture area: the image's share of the screen's top 136 rows of 200, its whole width.
  image.height = std::min(image.height, image.height * 136 / 200);
  // Rows are stored from the top down at 3 bytes a pixel, so shortening the data drops the lower
  // rows; it must match the new height.
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  return image;
}

}  // namespace tale::story
