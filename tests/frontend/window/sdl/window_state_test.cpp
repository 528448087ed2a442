// The windows' state file: what a damaged or absurd file gives (nothing of what is wrong in
// it), where it lies, and how it is written: the other window's lines kept, the state home
// never made by tale, and a folder that cannot be written told once.
#include "frontend/window/sdl/window_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace tale::frontend {
namespace {

namespace fs = std::filesystem;

TEST(WindowState, AFileGivesOnlyWhatIsSoundInIt) {
  struct Case {
    const char* text;
    WindowState state;
  };
  const PixelSize size{800, 600};
  const Case cases[] = {
      {"width = 800\nheight = 600\nfullscreen = on\nshelf-width = 1024\nshelf-height = 720\n",
       {size, true, PixelSize{1024, 720}}},
      {"  width=800\r\n\theight =600  \r\nfullscreen = off\r\n", {size, false, std::nullopt}},
      {"# a note\n[window]\nwidth = 800\nheight = 600\nzoom = 3\n", {size, {}, {}}},
      {"width = 800\nheight = 600\nwidth = 640\n", {PixelSize{640, 600}, {}, {}}},
      // Absurd or damaged values leave out the size they belong to, and nothing else.
      {"width = -800\nheight = 600\nfullscreen = on\n", {std::nullopt, true, {}}},
      {"width = 0\nheight = 600\n", {}},
      {"width = 800\nheight = 99999999999999999999\n", {}},
      {"width = 800\nheight = 16385\n", {}},
      {"width = 16384\nheight = 1\n", {PixelSize{16384, 1}, {}, {}}},
      {"width = 800px\nheight = 600\n", {}},
      {"width = 8e2\nheight = 600\n", {}},
      {"width = +800\nheight = 600\n", {}},
      {"width = \nheight = 600\n", {}},
      {"width = 800\n", {}},
      {"fullscreen = yes\nshelf-width = 500\nshelf-height = 400", {{}, {}, PixelSize{500, 400}}},
      {"width 800\n=\n\n\x01\xFF\xFE=\xFF\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseWindowState(c.text), c.state) << c.text;
  }
}

TEST(WindowState, ItsTextReadsBackAsItself) {
  for (const WindowState& state : {WindowState{PixelSize{768, 576}, false, PixelSize{1024, 720}},
                                   WindowState{std::nullopt, true, std::nullopt}, WindowState{}}) {
    EXPECT_EQ(parseWindowState(windowStateText(state)), state) << windowStateText(state);
  }
}

TEST(WindowState, ASizeIsFittedToTheDesktop) {
  const PixelSize smallest{160, 120};
  const PixelSize desktop{1024, 768};
  EXPECT_EQ(fittedSize({800, 600}, smallest, desktop), (PixelSize{800, 600}));
  EXPECT_EQ(fittedSize({5000, 600}, smallest, desktop), (PixelSize{1024, 600}));
  EXPECT_EQ(fittedSize({16384, 16384}, smallest, desktop), desktop);
  EXPECT_EQ(fittedSize({10, 10}, smallest, desktop), smallest);
  EXPECT_EQ(fittedSize({5000, 10}, smallest, std::nullopt), (PixelSize{5000, 120}));
}

TEST(WindowState, TheFileLiesUnderTheStateHome) {
  auto file = [](const char* xdg, const char* home) -> std::optional<fs::path> {
    std::optional<StatePlace> place = windowStatePlace(xdg, home);
    if (!place) return std::nullopt;
    return place->base / place->file;
  };
  EXPECT_EQ(file("/s", "/home/u"), fs::path("/s/tale/window.conf"));
  EXPECT_EQ(file(nullptr, "/home/u"), fs::path("/home/u/.local/state/tale/window.conf"));
  EXPECT_EQ(file("relative", "/home/u"), fs::path("/home/u/.local/state/tale/window.conf"));
  EXPECT_EQ(file("", "relative"), std::nullopt);
  EXPECT_EQ(file(nullptr, nullptr), std::nullopt);
}

TEST(WindowState, EachWindowKeepsTheOthersLines) {
  testing::TempFolder home;
  std::ostringstream notes;
  WindowStateFile file(windowStatePlace(nullptr, home.path().c_str()), &notes);
  EXPECT_EQ(file.load(), WindowState{});
  file.save({.reader = PixelSize{700, 500}, .fullscreen = false});
  file.save({.shelf = PixelSize{900, 650}});
  file.save({.fullscreen = true});
  const WindowState expected{PixelSize{700, 500}, true, PixelSize{900, 650}};
  EXPECT_EQ(file.load(), expected);
  // Another run reads it, and only the owner may look into the folders tale made.
  EXPECT_EQ(WindowStateFile(windowStatePlace(nullptr, home.path().c_str()), nullptr).load(),
            expected);
  EXPECT_EQ(fs::status(home / ".local/state/tale").permissions(), fs::perms::owner_all);
  EXPECT_EQ(notes.str(), "");
  // No temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(home / ".local/state/tale")) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// A state home that is not there yet is made, for the owner alone; a home folder that is not
// there is not.
TEST(WindowState, AStateHomeThatIsNotThereIsMadeForItsOwner) {
  testing::TempFolder root;
  const fs::path missing = root / "missing" / "state";
  std::ostringstream notes;
  WindowStateFile file(windowStatePlace(missing.c_str(), nullptr), &notes);
  file.save({.reader = PixelSize{700, 500}});
  EXPECT_EQ(file.load(), (WindowState{.reader = PixelSize{700, 500}}));
  for (const fs::path& made : {root / "missing", missing, missing / "tale"}) {
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  }
  EXPECT_EQ(notes.str(), "");

  const fs::path noHome = root / "nohome";
  WindowStateFile homeless(windowStatePlace(nullptr, noHome.c_str()), &notes);
  homeless.save({.reader = PixelSize{700, 500}});
  EXPECT_FALSE(fs::exists(noHome));
  EXPECT_EQ(notes.str(), "");
}

TEST(WindowState, AFolderThatCannotBeWrittenIsOneNote) {
  testing::TempFolder home;
  // A file where tale's folder would be: no user, root included, can write below it.
  home.write("tale", "not a folder");
  std::ostringstream notes;
  WindowStateFile file(windowStatePlace(home.path().c_str(), nullptr), &notes);
  file.save({.reader = PixelSize{700, 500}});
  file.save({.shelf = PixelSize{900, 650}});
  const std::string said = notes.str();
  EXPECT_EQ(said.rfind("tale: the window's size is not kept: cannot make the folder '", 0), 0u)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(home.read("tale"), "not a folder");
}

TEST(WindowState, ADamagedOrOversizedFileIsPassedOverAndMended) {
  testing::TempFolder home;
  home.write("tale/window.conf", std::string(5000, 'x') + "\nwidth = 700\nheight = 500\n");
  WindowStateFile file(windowStatePlace(home.path().c_str(), nullptr), nullptr);
  EXPECT_EQ(file.load(), WindowState{});
  file.save({.shelf = PixelSize{900, 650}});
  EXPECT_EQ(file.load(), (WindowState{std::nullopt, std::nullopt, PixelSize{900, 650}}));
  // A folder at the file's name is no state either.
  testing::TempFolder other;
  fs::create_directories(other / "tale/window.conf");
  EXPECT_EQ(WindowStateFile(windowStatePlace(other.path().c_str(), nullptr), nullptr).load(),
            WindowState{});
}

}  // namespace
}  // namespace tale::frontend
