/*
 * Draws a title screen by putting the banner and the encoded credits into a story held in memory
 * and having the export's reader read it up to the title's wait. The screen handed over there is
 * rendered into the image returned.
 */
#include "tools/editor/title_screen.h"

#include <memory>
#include <vector>

#include "runtime/startup.h"
#include "story/memory_folder.h"
#include "tools/source_text.h"
#include "tools/story_export.h"

namespace tale::tools::editor {

screen::Image titleScreen(std::span<const uint8_t> banner, std::string_view credits,
                          display::DisplayKind display, uint16_t reserveSize,
                          const screen::ScreenOptions& options) {
  std::vector<story::FileBytes> files{{"banner", {banner.begin(), banner.end()}}};
  if (EncodedText lines = encodeSourceText(credits, creditsLineEnds); lines.ok()) {
    files.push_back({"credits", std::move(lines.bytes)});
  }
  ExportSettings settings;
  settings.display = display;
  settings.screen = options;
  // The title screen is the first wait after the monitor question, where it is asked.
  settings.maxWaits = display::displayProfile(display).asksMonitorQuestion ? 2 : 1;
  // The reserve travels as a word of the reader's command tail: 4096 becomes %4096.
  settings.commandTail = runtime::commandTailFromWords({"%" + std::to_string(reserveSize)});
  screen::Image image;
  screen::ScreenRenderer renderer;
  const Result<ExportOutcome> read =
      readStoryThrough(std::make_shared<story::MemoryFolder>(std::move(files)), settings,
                       [&](const pc::VideoAdapter& video, const pc::TextGrid&) -> Result<void> {
                         renderer.render(video, exportedScreenOptions(settings), image);
                         return {};
                       });
  // Stopping at maxWaits with the story unfinished still counts as read; only a failed reading
  // gives the empty image.
  return read ? image : screen::Image{};
}

}  // namespace tale::tools::editor
