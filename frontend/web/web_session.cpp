#include "frontend/web/web_session.h"

#include "frontend/web/opened_story.h"
#include "frontend/web/picture_watch.h"
#include "frontend/web/web_host.h"
#include "pc/machine.h"
#include "reader/reader.h"

namespace tale::frontend::web {

namespace {

enum class AfterEnd { readAgain, closed };

class Session {
 public:
  Session(Page& page, std::shared_ptr<pc::StorySource> story)
      : page_(page), story_(std::move(story)) {}

  void run() {
    // A published page gives its story before the program starts.
    takeOpened();
    for (;;) {
      auto watched = std::make_shared<PictureWatch>(story_);
      pc::MachineConfig config{watched};
      config.kind = page_.machine();
      pc::Machine machine(config);
      WebHost host(
          machine, page_, [this] { return takeOpened(); }, watched.get());
      try {
        reader::runProgram(machine, host, "");
      } catch (const reader::StartFailure& failure) {
        page_.showMessage(failure.what());
      }
      host.present();
      if (host.end() == RunEnd::closed) return;
      if (host.end() == RunEnd::program && waitAfterEnd() == AfterEnd::closed) return;
    }
  }

 private:
  // What the page opened, if it is a story: it is read next. Anything else is refused with a
  // message, and the story that was being read stays.
  bool takeOpened() {
    std::optional<OpenedItem> opened = page_.takeOpened();
    if (!opened) return false;
    OpenedReading reading = readOpened(page_, *opened);
    page_.showMessage(reading.refusal);
    if (!reading.story) return false;
    story_ = std::move(reading.story);
    return true;
  }

  // After the story ends: keys typed ahead of the end are dropped, then a key, another machine
  // or a story opened reads again.
  AfterEnd waitAfterEnd() {
    page_.showText(std::string(readingEndedText));
    page_.showMessage(std::string(storyEndedMessage));
    bool typedAhead = true;
    for (;;) {
      std::optional<PageEvent> event =
          page_.waitForEvent(typedAhead ? page_.now() : pc::Clock::time_point::max());
      if (!event) {
        typedAhead = false;
        continue;
      }
      switch (event->kind) {
        case PageEventKind::closed:
          return AfterEnd::closed;
        case PageEventKind::opened:
          if (takeOpened()) return AfterEnd::readAgain;
          break;
        case PageEventKind::key:
          if (typedAhead) break;
          page_.showMessage("");
          return AfterEnd::readAgain;
        case PageEventKind::restart:
          page_.showMessage("");
          return AfterEnd::readAgain;
        case PageEventKind::screenOptions:
          break;
      }
    }
  }

  Page& page_;
  std::shared_ptr<pc::StorySource> story_;
};

}  // namespace

void readStories(Page& page, std::shared_ptr<pc::StorySource> firstStory) {
  Session(page, std::move(firstStory)).run();
}

}  // namespace tale::frontend::web
