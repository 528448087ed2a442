// The page as the browser gives it: every call goes to the page's glue script, and the wait
// sleeps in the browser's event loop (through Asyncify) until a key, a button or a timer
// wakes it, so that an idle page uses no time between blinks.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/web/page.h"

namespace tale::frontend::web {

class BrowserPage final : public Page {
 public:
  BrowserPage();

  pc::Clock::time_point now() override { return pc::Clock::now(); }
  std::optional<PageEvent> waitForEvent(pc::Clock::time_point deadline) override;

  void showFrame(const screen::Image& frame, screen::RowBand rows) override;
  void showText(const std::string& utf8) override;
  void sayAloud(const std::string& utf8) override;
  void showMessage(const std::string& line) override;
  void keyWaitBegan(pc::KeyWait kind) override;

  void showShelf(const std::string& heading, const std::vector<ShelfTile>& tiles) override;
  void pickOnShelf(size_t index) override;
  void hideShelf() override;
  size_t shelfColumns() override;

  pc::MachineKind machine() override;
  screen::ScreenOptions screenOptions() override;
  std::optional<OpenedItem> takeOpened() override;
  std::optional<std::vector<uint8_t>> readFile(size_t file, uint64_t offset,
                                               size_t length) override;
  std::optional<std::vector<uint8_t>> inflateFile(size_t file, uint64_t offset, uint64_t compressed,
                                                  size_t limit) override;

 private:
  // The whole scale the page last asked for, at which the program renders every frame since.
  int scale_ = 1;
  // The rows of the frame last shown, as the canvas takes them.
  std::vector<uint8_t> rgba_;
};

}  // namespace tale::frontend::web
