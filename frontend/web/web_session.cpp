#include "frontend/web/web_session.h"

#include "frontend/web/web_host.h"
#include "pc/machine.h"
#include "reader/reader.h"
#include "story/story_folder_files.h"

namespace tale::frontend::web {

namespace {

// After the story ends: false when the page went away, true when a key or a new choice asks
// for another reading.
bool waitForAnotherReading(Page& page) {
  for (;;) {
    std::optional<PageEvent> event = page.waitForEvent(pc::Clock::time_point::max());
    if (!event || event->kind == PageEventKind::closed) return false;
    if (event->kind != PageEventKind::screenOptions) return true;
  }
}

}  // namespace

void readStories(Page& page, std::shared_ptr<pc::StorySource> firstStory) {
  std::shared_ptr<pc::StorySource> story = std::move(firstStory);
  for (;;) {
    if (std::optional<OpenedStory> opened = page.takeOpenedStory()) {
      auto folder = std::make_shared<story::MemoryFolder>(std::move(opened->files));
      // A wrong folder leaves the story that was being read in place.
      if (story::holdsStoryFiles(*folder)) {
        story = std::move(folder);
        page.showMessage("");
      } else {
        page.showMessage(story::notAStoryFolderMessage(std::string_view(opened->name)));
      }
    }
    pc::MachineConfig config{story};
    config.kind = page.machine();
    pc::Machine machine(config);
    WebHost host(machine, page);
    try {
      reader::runProgram(machine, host, "");
    } catch (const reader::StartFailure& failure) {
      page.showMessage(failure.what());
    }
    host.present();
    if (host.end() == RunEnd::closed) return;
    if (host.end() == RunEnd::program) {
      page.showMessage(std::string(storyEndedMessage));
      if (!waitForAnotherReading(page)) return;
      page.showMessage("");
    }
  }
}

}  // namespace tale::frontend::web
