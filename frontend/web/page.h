// What the web front end needs of the page it runs in: a canvas for frames, a live region for
// the screen's text, a line for messages, the reader's choices (machine, monitor options, a
// folder or an archive opened or dropped, and its bytes) and one wait for whatever the reader
// does next. The browser
// implements it in JavaScript glue; the tests implement it with scripted events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/key_table.h"
#include "pc/video_adapter.h"
#include "screen/frame_geometry.h"
#include "screen/screen_image.h"

namespace tale::frontend::web {

// A key-down as the page saw it, with its strings owned.
struct PageKey {
  std::string code;
  std::string key;
  pc::Modifiers held;
  bool numLock = true;
};

enum class PageEventKind {
  key,            // the reader pressed a key (or tapped the screen, or a key button)
  screenOptions,  // the monitor options changed: the screen is to be drawn again
  restart,        // another machine: the run ends and a new one begins
  opened,         // a story folder was opened: a story ends the run, anything else is refused
  shelfPick,      // a story on the shelf was tapped or clicked: PageEvent::index
  closed,         // the page goes away: nothing more will come
};

struct PageEvent {
  PageEventKind kind = PageEventKind::key;
  PageKey key;     // for key events
  size_t index{};  // for a story picked on the shelf
};

// One story of a shelf as the page shows it: its banner's picture area, its title and author.
struct ShelfTile {
  const screen::Image* banner = nullptr;
  std::string_view title;
  std::string_view author;
};

// What the reader gave the page: a folder picked or dropped, or files dropped or picked (a zip
// archive, a story's files). Its files are read through the page a piece at a time, as the
// reader needs them, for as long as it is the last thing given.
struct PageFile {
  std::string path;  // within what was given, '/' between folders: "story", "moss/credits"
  uint64_t size = 0;
};

struct OpenedItem {
  std::string name;     // for messages: the folder's, a file's, or what stands for them
  bool folder = false;  // a folder, whose files are `files`; else the files themselves
  std::vector<PageFile> files;
};

class Page {
 public:
  virtual ~Page() = default;
  virtual pc::Clock::time_point now() = 0;
  // Sleeps until the reader does something or `deadline` passes; none at the deadline.
  virtual std::optional<PageEvent> waitForEvent(pc::Clock::time_point deadline) = 0;

  // The frame's output rows `rows` changed since the last frame of the same size; a frame of
  // another size comes whole.
  virtual void showFrame(const screen::Image& frame, screen::RowBand rows) = 0;
  // The screen's text, for the live region and for copying; called when it changed.
  virtual void showText(const std::string& utf8) = 0;
  // The words of the screen at a key wait, in sentences, for the page to read aloud when its
  // reader asked it to; empty for a screen without words, which stops what was being said.
  virtual void sayAloud(const std::string& utf8) = 0;
  // One line for the reader; empty to clear it.
  virtual void showMessage(const std::string& line) = 0;
  // The shelf in place of the screen, its first story picked, until hideShelf().
  virtual void showShelf(const std::string& heading, const std::vector<ShelfTile>& tiles) = 0;
  // The story picked, framed and scrolled into view.
  virtual void pickOnShelf(size_t index) = 0;
  virtual void hideShelf() = 0;
  // How many stories stand in a row of the shelf, as the page lays them out.
  virtual size_t shelfColumns() = 0;
  // The program waits for a key with the screen complete.
  virtual void keyWaitBegan(pc::KeyWait kind) = 0;

  virtual pc::MachineKind machine() = 0;
  virtual screen::ScreenOptions screenOptions() = 0;
  // What was opened since the last call, taken once.
  virtual std::optional<OpenedItem> takeOpened() = 0;
  // Of the last thing taken: `length` bytes of its file `file` from `offset`, fewer at its
  // end; none when the file cannot be read.
  virtual std::optional<std::vector<uint8_t>> readFile(size_t file, uint64_t offset,
                                                       size_t length) = 0;
  // The first `limit` bytes (fewer when there are fewer) that the deflated data at `offset`,
  // `compressed` bytes of the file, stands for; none when it is damaged or cannot be read.
  virtual std::optional<std::vector<uint8_t>> inflateFile(size_t file, uint64_t offset,
                                                          uint64_t compressed, size_t limit) = 0;
};

}  // namespace tale::frontend::web
