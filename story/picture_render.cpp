#include "story/picture_render.h"

#include <algorithm>

#include "pc/machine.h"
#include "picture/picture.h"

namespace tale::story {

PictureBuffer loadPictureBuffer(std::span<const uint8_t> file) {
  PictureBuffer buffer{};
  std::copy_n(file.begin(), std::min(file.size(), buffer.size()), buffer.begin());
  return buffer;
}

screen::Image renderPicture(const PictureBuffer& picture, const PictureRenderSettings& settings) {
  const display::DisplayProfile& profile = display::displayProfile(settings.display);
  pc::Machine machine(display::machineConfigFor(profile));
  display::Raster raster(machine);
  display::setUpDisplay(raster, profile);
  raster.setPictureOrigin(0, 0);
  raster.setPictureClip(settings.limitY);
  picture::PictureRenderer renderer(raster, runtime::defaultReserveSize);
  if (settings.frame) renderer.drawPicture(picture::framePicture, settings.context);
  renderer.drawPicture(picture, settings.context);
  screen::ScreenRenderer screenRenderer;
  screen::Image image;
  screenRenderer.render(machine.video, settings.screen, image);
  return image;
}

std::vector<screen::Image> renderPictureSteps(const PictureBuffer& picture,
                                              const PictureRenderSettings& settings) {
  std::vector<size_t> ends;  // where each drawing command's bytes end
  for (const PictureItem& item : splitPicture(picture)) {
    const bool draws = item.kind == ItemKind::partial ||
                       (item.kind == ItemKind::command && !item.command->endsPicture);
    if (draws) ends.push_back(item.offset + item.size);
  }
  std::vector<screen::Image> steps;
  // The interpreter reads nothing of a command beyond the byte that ends it, so the picture
  // cut behind a command and ended there draws exactly what the whole picture has drawn by
  // then. The last step is the whole picture itself.
  for (size_t i = 0; i + 1 < ends.size(); ++i) {
    PictureBuffer prefix{};
    std::copy_n(picture.begin(), ends[i], prefix.begin());
    prefix[ends[i]] = endByte;  // a command before the last ends before the buffer does
    steps.push_back(renderPicture(prefix, settings));
  }
  steps.push_back(renderPicture(picture, settings));
  return steps;
}

}  // namespace tale::story
