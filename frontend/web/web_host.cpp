/*
 * Runs the program's screen and keyboard against a Page. Both host calls draw first, so the reader
 * sees the current screen before any sleep; waitForInput then feeds page events to handle() until
 * a key is buffered or the deadline passes. shownGeneration_ ties the two together: present()
 * skips a screen it has already drawn.
 */
#include "frontend/web/web_host.h"

#include "frontend/web/dom_keys.h"
#include "screen/cp437.h"

namespace tale::frontend::web {

WebHost::WebHost(const pc::Machine& machine, Page& page)
    : machine_(machine), page_(page), options_(page.screenOptions()) {}

void WebHost::beginKeyWait(pc::KeyWait kind) {
  present();
  // The live region announces what it is given, so it is given only a page that changed.
  std::string text = screen::textGridText(machine_.text.shadowGrid());
  if (text != shownText_) {
    page_.showText(text);
    shownText_ = std::move(text);
  }
  page_.keyWaitBegan(kind);
}

void WebHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) {
  present();
  while (keys.empty()) {
    std::optional<PageEvent> event = page_.waitForEvent(deadline);
    if (!event) break;
    handle(*event, keys);
    present();
  }
}

void WebHost::present() {
  if (shownGeneration_ == machine_.video.generation()) return;
  renderer_.render(machine_.video, options_, frame_);
  page_.showFrame(frame_);
  shownGeneration_ = machine_.video.generation();
}

void WebHost::handle(const PageEvent& event, pc::KeyBuffer& keys) {
  switch (event.kind) {
    case PageEventKind::key: {
      const PageKey& key = event.key;
      // A key without a PC equivalent pushes nothing, so the wait goes on.
      if (auto stroke = keyStrokeForDomKey({key.code, key.key, key.held, key.numLock})) {
        keys.push(*stroke);
      }
      break;
    }
    case PageEventKind::screenOptions:
      options_ = page_.screenOptions();
      // An empty generation equals no real one, so the next present() redraws an unchanged screen
      // with the new options.
      shownGeneration_.reset();
      break;
    case PageEventKind::restart:
      // Set before the throw, so that end() can tell the reason once the program has unwound.
      end_ = RunEnd::restart;
      throw pc::ProgramExit{0};
    case PageEventKind::closed:
      end_ = RunEnd::closed;
      throw pc::ProgramExit{0};
  }
}

}  // namespace tale::frontend::web
