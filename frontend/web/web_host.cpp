/*
 * Shows the machine's screen on the page and turns the page's events into keystrokes while the
 * program waits. Both kinds of wait draw first, so the reader has the latest screen before a key
 * is awaited. An event that ends the run sets `end_` and then throws pc::ProgramExit, which leaves
 * the wait at once.
 */
#include "frontend/web/web_host.h"

#include "frontend/speech/spoken_words.h"
#include "frontend/web/dom_keys.h"
#include "screen/cp437.h"

namespace tale::frontend::web {

WebHost::WebHost(const pc::Machine& machine, Page& page, OpenedCheck opened, PictureWatch* pictures)
    : machine_(machine),
      page_(page),
      opened_(std::move(opened)),
      options_(page.screenOptions()),
      pictures_(pictures) {}

void WebHost::beginKeyWait(pc::KeyWait kind) {
  present();
  // The live region announces what it is given, so it is given only a page that changed.
  std::string text = screen::textGridText(machine_.text.shadowGrid());
  // A picture shown since the last wait is named first: the text has nothing of it.
  if (std::string picture = pictures_ ? pictures_->takeOpenedPicture() : ""; !picture.empty()) {
    text = pictureNote(picture) + (text.empty() ? "" : "\n" + text);
  }
  if (text != shownText_) {
    page_.showText(text);
    shownText_ = std::move(text);
  }
  // Outside the comparison above, so a wait on an unchanged screen still sends its words, and a
  // wordless screen sends its empty text.
  page_.sayAloud(speech::spokenText(machine_.text.shadowGrid()));
  page_.keyWaitBegan(kind);
}

void WebHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) {
  present();
  // Keys already in the buffer skip the sleep. An event that yields no key, such as a modifier
  // alone, goes round again with the same deadline, so it never lengthens the wait.
  while (keys.empty()) {
    std::optional<PageEvent> event = page_.waitForEvent(deadline);
    if (!event) break;
    handle(*event, keys);
    present();
  }
}

void WebHost::present() {
  const screen::ScreenChange change = changes_.take(machine_.video);
  if (change.none()) return;
  page_.showFrame(frame_, renderer_.renderRows(machine_.video, options_, frame_,
                                               change.frameRows(options_.border)));
}

void WebHost::handle(const PageEvent& event, pc::KeyBuffer& keys) {
  switch (event.kind) {
    case PageEventKind::key: {
      const PageKey& key = event.key;
      if (auto stroke = keyStrokeForDomKey({key.code, key.key, key.held, key.numLock})) {
        keys.push(*stroke);
      }
      break;
    }
    case PageEventKind::shelfPick:  // no shelf is shown while a story is read
      break;
    case PageEventKind::screenOptions:
      options_ = page_.screenOptions();
      // With the machine's screen unchanged, present() would otherwise find nothing to draw and
      // the new options would not show.
      changes_.forget();
      break;
    case PageEventKind::opened:
      // Without a check, or when it answers no, the run goes on and `end_` stays as it was.
      if (!opened_ || !opened_()) break;
      end_ = RunEnd::restart;
      throw pc::ProgramExit{0};
    case PageEventKind::restart:
      end_ = RunEnd::restart;
      throw pc::ProgramExit{0};
    case PageEventKind::closed:
      end_ = RunEnd::closed;
      throw pc::ProgramExit{0};
  }
}

}  // namespace tale::frontend::web
