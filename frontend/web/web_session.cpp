#include "frontend/web/web_session.h"

#include "frontend/web/opened_story.h"
#include "frontend/web/picture_watch.h"
#include "frontend/web/web_host.h"
#include "frontend/web/web_shelf.h"
#include "pc/machine.h"
#include "reader/reader.h"

namespace tale::frontend::web {

namespace {

// How the reading of a story ended.
enum class StoryEnd { closed, switched, backToShelf };

class Session {
 public:
  Session(Page& page, std::shared_ptr<pc::StorySource> story)
      : page_(page), story_(std::move(story)) {}

  void run() {
    // A published page gives its story before the program starts.
    takeOpened();
    while (!closed_) {
      switched_ = false;
      if (shelf_) {
        readShelf();
      } else {
        readStory(false);
      }
    }
  }

 private:
  // What the page opened, if it is a story or a shelf: it is read next. Anything else is
  // refused with a message, and what was being read stays.
  bool takeOpened() {
    std::optional<OpenedItem> opened = page_.takeOpened();
    if (!opened) return false;
    OpenedReading reading = readOpened(page_, *opened);
    page_.showMessage(reading.refusal);
    if (reading.shelf) {
      shelf_ = std::move(reading.shelf);
      shelfName_ = opened->name;
    } else if (reading.story) {
      story_ = std::move(reading.story);
      shelf_.reset();
    } else {
      return false;
    }
    switched_ = true;
    return true;
  }

  // Reads story_ until the page goes away or something else is opened; from a shelf, also
  // until ESC at the story's end.
  StoryEnd readStory(bool fromShelf) {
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
      if (host.end() == RunEnd::closed) closed_ = true;
      if (closed_) return StoryEnd::closed;
      if (switched_) return StoryEnd::switched;
      if (host.end() == RunEnd::program) {
        if (std::optional<StoryEnd> end = waitAfterEnd(fromShelf)) return *end;
      }
    }
  }

  // The shelf until the page goes away or something else is opened. ESC on it has nothing to
  // leave for: the shelf stays.
  void readShelf() {
    const shelf::ShelfScan scan = std::move(*shelf_);
    shelf_.reset();
    const std::string heading = "A shelf of stories: " + shelfName_;
    while (!closed_ && !switched_) {
      WebShelf screen(page_, scan, [this] { return takeOpened(); });
      shelf::runShelf(heading, scan, screen,
                      [&](const shelf::ShelfEntry&, std::shared_ptr<pc::StorySource> story) {
                        story_ = std::move(story);
                        return readStory(true) == StoryEnd::backToShelf ? std::nullopt
                                                                        : std::optional<int>(0);
                      });
      if (screen.closed()) closed_ = true;
    }
    page_.hideShelf();
  }

  // After the story ends: keys typed ahead of the end are dropped; then a key, another machine
  // or a story opened reads again, and ESC goes back to the shelf the story came from. None:
  // read the story again.
  std::optional<StoryEnd> waitAfterEnd(bool fromShelf) {
    page_.showText(std::string(readingEndedText));
    page_.showMessage(std::string(fromShelf ? storyEndedOnShelfMessage : storyEndedMessage));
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
          closed_ = true;
          return StoryEnd::closed;
        case PageEventKind::opened:
          if (takeOpened()) return StoryEnd::switched;
          break;
        case PageEventKind::key:
          if (typedAhead) break;
          page_.showMessage("");
          if (fromShelf && event->key.code == "Escape") return StoryEnd::backToShelf;
          return std::nullopt;
        case PageEventKind::restart:
          page_.showMessage("");
          return std::nullopt;
        case PageEventKind::screenOptions:
        case PageEventKind::shelfPick:
          break;
      }
    }
  }

  Page& page_;
  std::shared_ptr<pc::StorySource> story_;
  std::optional<shelf::ShelfScan> shelf_;  // a shelf opened, to show next
  std::string shelfName_;
  bool switched_ = false;  // something else was opened, to read next
  bool closed_ = false;
};

}  // namespace

void readStories(Page& page, std::shared_ptr<pc::StorySource> firstStory) {
  Session(page, std::move(firstStory)).run();
}

}  // namespace tale::frontend::web
