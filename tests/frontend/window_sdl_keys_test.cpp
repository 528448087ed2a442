/*
 * Checks how SDL keyboard events become strokes for the PC program or commands for the window.
 * Key-down events built by hand go to both windowCommandFor and keyStrokeForKeyDown, while typed
 * text goes through pushTextInput into a pc::KeyBuffer and is read back. No window is opened and
 * no SDL event queue is used.
 */
#include "frontend/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>

#include "pc/key_table.h"

namespace tale::frontend {
namespace {

SDL_KeyboardEvent keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.state = SDL_PRESSED;
  event.repeat = repeat ? 1 : 0;
  event.keysym.sym = key;
  // Looked up from the keycode so that the two fields agree, whichever one the tested code reads.
  event.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.keysym.mod = mod;
  return event;
}

// Both results are stated for every event, so a row also says what must not happen: F11 expects
// toggleFullScreen and no stroke, plain Enter a stroke and WindowCommand::none. No row expects
// both.
struct KeyDownCase {
  const char* what;
  SDL_KeyboardEvent event;
  WindowCommand command;
  std::optional<pc::KeyStroke> stroke;
};

TEST(WindowSdlKeys, KeyDownsGiveThePcKeyOrTheWindowsCommand) {
  using pc::SpecialKey;
  const auto key = [](SpecialKey k) { return std::optional(pc::keyStrokeFor(k)); };
  // Left and right modifiers are separate bits in SDL, so Ctrl and Alt each appear from both
  // sides.
  const KeyDownCase cases[] = {
      {"Esc", keyDown(SDLK_ESCAPE), WindowCommand::none, key(SpecialKey::escape)},
      {"Enter", keyDown(SDLK_RETURN), WindowCommand::none, key(SpecialKey::enter)},
      {"keypad Enter", keyDown(SDLK_KP_ENTER), WindowCommand::none, key(SpecialKey::enter)},
      {"held Enter", keyDown(SDLK_RETURN, KMOD_NONE, true), WindowCommand::none,
       key(SpecialKey::enter)},
      {"Tab", keyDown(SDLK_TAB), WindowCommand::none, key(SpecialKey::tab)},
      {"Backspace", keyDown(SDLK_BACKSPACE), WindowCommand::none, key(SpecialKey::backspace)},
      {"Left", keyDown(SDLK_LEFT), WindowCommand::none, key(SpecialKey::left)},
      {"Ctrl+Left", keyDown(SDLK_LEFT, KMOD_LCTRL), WindowCommand::none, key(SpecialKey::ctrlLeft)},
      {"Ctrl+Right", keyDown(SDLK_RIGHT, KMOD_RCTRL), WindowCommand::none,
       key(SpecialKey::ctrlRight)},
      {"Page Down", keyDown(SDLK_PAGEDOWN), WindowCommand::none, key(SpecialKey::pageDown)},
      {"F1", keyDown(SDLK_F1), WindowCommand::none, key(SpecialKey::f1)},
      {"F10", keyDown(SDLK_F10), WindowCommand::none, key(SpecialKey::f10)},
      // Printable keys come from their text input, so their key-down gives nothing.
      {"a", keyDown(SDLK_a), WindowCommand::none, std::nullopt},
      {"Space", keyDown(SDLK_SPACE), WindowCommand::none, std::nullopt},
      {"Shift", keyDown(SDLK_LSHIFT), WindowCommand::none, std::nullopt},
      // The window's own keys.
      {"F11", keyDown(SDLK_F11), WindowCommand::toggleFullScreen, std::nullopt},
      {"Alt+Enter", keyDown(SDLK_RETURN, KMOD_LALT), WindowCommand::toggleFullScreen, std::nullopt},
      {"Alt+keypad Enter", keyDown(SDLK_KP_ENTER, KMOD_RALT), WindowCommand::toggleFullScreen,
       std::nullopt},
      {"F12", keyDown(SDLK_F12), WindowCommand::screenshot, std::nullopt},
      {"Ctrl+C", keyDown(SDLK_c, KMOD_LCTRL), WindowCommand::copyText, std::nullopt},
      // Held, they act once and still do not reach the program.
      {"held F11", keyDown(SDLK_F11, KMOD_NONE, true), WindowCommand::none, std::nullopt},
      {"held Alt+Enter", keyDown(SDLK_RETURN, KMOD_LALT, true), WindowCommand::none, std::nullopt},
      {"held F12", keyDown(SDLK_F12, KMOD_NONE, true), WindowCommand::none, std::nullopt},
      {"held Ctrl+C", keyDown(SDLK_c, KMOD_LCTRL, true), WindowCommand::none, std::nullopt},
      {"Ctrl+Alt+C", keyDown(SDLK_c, KMOD_LCTRL | KMOD_LALT), WindowCommand::none, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowCommandFor(c.event), c.command) << c.what;
    EXPECT_EQ(keyStrokeForKeyDown(c.event), c.stroke) << c.what;
  }
}

TEST(WindowSdlKeys, TextInputGivesEachPrintableCharacterOnce) {
  pc::KeyBuffer keys;
  // Nothing is read between the two pushes, so the second must queue behind the first.
  pushTextInput("aY 1", keys);
  // Characters the PC keyboard has no key for (here an e with an acute accent) are left out.
  pushTextInput("\xC3\xA9~", keys);
  for (char c : std::string_view("aY 1~")) {
    // Stops the test here if a character is missing, before the read below meets an empty buffer.
    ASSERT_FALSE(keys.empty()) << c;
    // The dereference needs a stroke for each of the five expected characters.
    EXPECT_EQ(keys.read(), *pc::keyStrokeForCharacter(c)) << c;
  }
  // Five reads must use up everything: a doubled character, or a stroke for either UTF-8 byte of
  // the accented e, would show up as a wrong read or a leftover.
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace tale::frontend
