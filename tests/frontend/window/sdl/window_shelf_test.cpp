// The shelf's window on SDL's dummy video driver, which needs no display: keys typed and
// files dropped reach the shelf through its events.
#ifdef TALE_HAVE_WINDOW_MODULE
#include "frontend/window/sdl/window_shelf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/window/sdl/window_state.h"
#include "pc/key_table.h"
#include "shelf/shelf_entries.h"
#include "support/temp_folder.h"

namespace tale::frontend {
namespace {

// SDL's dummy driver for this process alone, not for the programs the tests after it start.
struct DummyVideo {
  DummyVideo() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
  ~DummyVideo() { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }
  DummyVideo(const DummyVideo&) = delete;
  DummyVideo& operator=(const DummyVideo&) = delete;
};

TEST(WindowShelf, TypedKeysAndDroppedFilesReachTheShelf) {
  const DummyVideo dummy;
  testing::TempFolder folder;
  folder.write("moss/story", "Moss.\r");
  folder.write("moss/credits", std::string("Moss\0Ann\0x\0", 11));
  folder.write("moss/banner", std::string("\xF0\x01\x01\x05\x05\xFF", 6));
  const shelf::ShelfScan scan = shelf::scanShelf(folder.path());
  ASSERT_EQ(scan.entries.size(), 1u);
  WindowShelf screen(display::DisplayKind::rgb);
  screen.show({"A shelf", scan, 0});

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "m");
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  EXPECT_EQ(screen.nextKey(), pc::keyStrokeForCharacter('m'));

  const std::string dropped = (folder / "owl.zip").string();
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = static_cast<char*>(SDL_malloc(dropped.size() + 1));
  std::memcpy(drop.drop.file, dropped.c_str(), dropped.size() + 1);
  ASSERT_EQ(SDL_PushEvent(&drop), 1);
  EXPECT_EQ(screen.nextKey(), std::nullopt);
  EXPECT_EQ(screen.takeDropped(), std::filesystem::path(dropped));
  EXPECT_EQ(screen.takeDropped(), std::nullopt);

  // The window goes while a story is read and comes back when the shelf is shown again.
  screen.giveWayToStory();
  screen.show({"A shelf", scan, 0});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_EQ(screen.nextKey(), std::nullopt);
  EXPECT_EQ(screen.takeDropped(), std::nullopt);
}

// The grid's columns follow the window's width, which opens as the last shelf left it, no
// larger than the desktop; up and down go by those rows.
TEST(WindowShelf, TheGridHasTheColumnsOfTheWindowItOpensAt) {
  const DummyVideo dummy;
  testing::TempFolder folder;
  for (const std::string name : {"a", "b", "c", "d"}) {
    folder.write(name + "/story", "Once.\r");
    folder.write(name + "/banner", std::string("\xF0\x01\x01\x05\x05\xFF", 6));
  }
  const shelf::ShelfScan scan = shelf::scanShelf(folder.path());
  ASSERT_EQ(scan.entries.size(), 4u);
  struct Case {
    const char* state;
    size_t columns;
  };
  const Case cases[] = {
      {"shelf-width = 99999\nshelf-height = 720\n", 2},  // cut to the dummy desktop's 1024
      {"shelf-width = 700\nshelf-height = 500\n", 1},
      {"shelf-width = -5\nshelf-height = 500\n", 2},  // passed over: the shelf's own size
  };
  for (const Case& c : cases) {
    testing::TempFolder state;
    state.write("tale/window.conf", c.state);
    WindowStateFile file(windowStatePlace(state.path().c_str(), nullptr), nullptr);
    WindowShelf screen(display::DisplayKind::rgb, &file);
    screen.show({"A shelf", scan, 0});
    EXPECT_EQ(screen.columns(), c.columns) << c.state;
  }
}

}  // namespace
}  // namespace tale::frontend
#endif
