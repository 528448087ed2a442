// What the web front end needs of the page it runs in: a canvas for frames, a live region for
// the screen's text, a line for messages, the reader's choices (machine, monitor options, a
// story folder opened or dropped) and one wait for whatever the reader does next. The browser
// implements it in JavaScript glue; the tests implement it with scripted events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/key_table.h"
#include "pc/video_adapter.h"
#include "screen/frame_geometry.h"
#include "screen/screen_image.h"
#include "story/memory_folder.h"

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
  closed,         // the page goes away: nothing more will come
};

struct PageEvent {
  PageEventKind kind = PageEventKind::key;
  PageKey key;  // for key events
};

// A story folder the reader gave the page: its name for messages and its files.
struct OpenedStory {
  std::string name;
  std::vector<story::FileBytes> files;  // those the reader opens
  size_t otherFiles = 0;                // how many more the folder holds, left unread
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
  // One line for the reader; empty to clear it.
  virtual void showMessage(const std::string& line) = 0;
  // The program waits for a key with the screen complete.
  virtual void keyWaitBegan(pc::KeyWait kind) = 0;

  virtual pc::MachineKind machine() = 0;
  virtual screen::ScreenOptions screenOptions() = 0;
  // A story folder opened since the last call, taken once.
  virtual std::optional<OpenedStory> takeOpenedStory() = 0;
};

}  // namespace tale::frontend::web
