/*
 * Checks how SDL keyboard events become PC key strokes or commands for the window. The tests go
 * from the parts to the whole: first a key-down or a text on its own, then an SdlKeyboard that
 * sees both and must put one stroke, not two, in the KeyBuffer for a key that reports itself
 * twice. The last test walks the PC key table through each modifier column, building the SDL
 * events a real keyboard would send and comparing the buffer with what the table itself gives.
 */
#include "frontend/window/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pc/key_table.h"

namespace tale::frontend {
namespace {

// Builds the event by hand, so no window or event queue is needed. The scancode is looked up from
// the key code in SDL's current layout; a key that layout lacks gets SDL_SCANCODE_UNKNOWN, and
// keyDownAt is there for such keys.
SDL_KeyboardEvent keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.state = SDL_PRESSED;
  // SDL marks the key-downs of a held key with a nonzero repeat; the window's commands depend on
  // it, while Enter gives its stroke either way.
  event.repeat = repeat ? 1 : 0;
  event.keysym.sym = key;
  event.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.keysym.mod = mod;
  return event;
}

// Puts a key code on a chosen place of the keyboard, as a non-Latin layout does: 0x444 on the F
// key with Ctrl must still give Ctrl+F, character 6.
SDL_KeyboardEvent keyDownAt(SDL_Keycode key, SDL_Scancode place, Uint16 mod) {
  SDL_KeyboardEvent event = keyDown(key, mod);
  event.keysym.scancode = place;
  return event;
}

struct KeyDownCase {
  const char* what;
  SDL_KeyboardEvent event;
  WindowCommand command;
  // Empty when the key-down gives the program nothing, either because its text will bring the
  // character or because the window keeps the key.
  std::optional<pc::KeyStroke> stroke;
};

// Asks two independent functions about the same event: one for the window's command, one for the
// program's stroke. No row expects both, so a key never acts on the window and reaches the program
// too.
TEST(WindowSdlKeys, KeyDownsGiveThePcKeyOrTheWindowsCommand) {
  using pc::SpecialKey;
  // Wrapped in an optional to match the stroke field, where a bare pc::KeyStroke and std::nullopt
  // also fit.
  const auto key = [](SpecialKey k) { return std::optional(pc::keyStrokeFor(k)); };
  // A stroke is written as scan code, then character. Ctrl with a letter gives its place in the
  // alphabet (J is 10, Z is 26); Alt gives character 0, except with Space, which keeps ' '. With
  // Ctrl and Alt together Alt wins, so Ctrl+Alt+C is a stroke and not the copy command. Num Lock
  // changes only the character of keypad 7: '7' with it, 0 without.
  const KeyDownCase cases[] = {
      {"Esc", keyDown(SDLK_ESCAPE), WindowCommand::none, key(SpecialKey::escape)},
      {"Enter", keyDown(SDLK_RETURN), WindowCommand::none, key(SpecialKey::enter)},
      {"keypad Enter", keyDown(SDLK_KP_ENTER), WindowCommand::none, key(SpecialKey::enter)},
      {"held Enter", keyDown(SDLK_RETURN, KMOD_NONE, true), WindowCommand::none,
       key(SpecialKey::enter)},
      {"Tab", keyDown(SDLK_TAB), WindowCommand::none, key(SpecialKey::tab)},
      {"Backspace", keyDown(SDLK_BACKSPACE), WindowCommand::none, key(SpecialKey::backspace)},
      {"Left", keyDown(SDLK_LEFT), WindowCommand::none, key(SpecialKey::left)},
      {"Ctrl+Left", keyDown(SDLK_LEFT, KMOD_LCTRL), WindowCommand::none, pc::KeyStroke{0x73, 0}},
      {"Ctrl+Right", keyDown(SDLK_RIGHT, KMOD_RCTRL), WindowCommand::none, pc::KeyStroke{0x74, 0}},
      {"Insert", keyDown(SDLK_INSERT), WindowCommand::none, pc::KeyStroke{0x52, 0}},
      {"Delete", keyDown(SDLK_DELETE), WindowCommand::none, pc::KeyStroke{0x53, 0}},
      {"Shift+Tab", keyDown(SDLK_TAB, KMOD_LSHIFT), WindowCommand::none, pc::KeyStroke{0x0F, 0}},
      {"Ctrl+A", keyDown(SDLK_a, KMOD_LCTRL), WindowCommand::none, pc::KeyStroke{0x1E, 1}},
      {"Ctrl+J", keyDown(SDLK_j, KMOD_RCTRL), WindowCommand::none, pc::KeyStroke{0x24, 10}},
      {"Ctrl+Shift+Z", keyDown(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT), WindowCommand::none,
       pc::KeyStroke{0x2C, 26}},
      {"Alt+X", keyDown(SDLK_x, KMOD_LALT), WindowCommand::none, pc::KeyStroke{0x2D, 0}},
      {"Alt+1", keyDown(SDLK_1, KMOD_RALT), WindowCommand::none, pc::KeyStroke{0x78, 0}},
      {"Alt+Space", keyDown(SDLK_SPACE, KMOD_LALT), WindowCommand::none, pc::KeyStroke{0x39, ' '}},
      {"Ctrl+Alt+C", keyDown(SDLK_c, KMOD_LCTRL | KMOD_LALT), WindowCommand::none,
       pc::KeyStroke{0x2E, 0}},
      {"keypad 7 with Num Lock", keyDown(SDLK_KP_7, KMOD_NUM), WindowCommand::none,
       pc::KeyStroke{0x47, '7'}},
      {"keypad 7 without Num Lock", keyDown(SDLK_KP_7), WindowCommand::none,
       pc::KeyStroke{0x47, 0}},
      {"keypad 5 without Num Lock", keyDown(SDLK_KP_5), WindowCommand::none,
       pc::KeyStroke{0x4C, 0}},
      {"keypad point without Num Lock", keyDown(SDLK_KP_PERIOD), WindowCommand::none,
       pc::KeyStroke{0x53, 0}},
      {"keypad minus", keyDown(SDLK_KP_MINUS, KMOD_NUM), WindowCommand::none,
       pc::KeyStroke{0x4A, '-'}},
      {"Ctrl+keypad Enter", keyDown(SDLK_KP_ENTER, KMOD_LCTRL), WindowCommand::none,
       pc::KeyStroke{0x1C, '\n'}},
      // A layout that types no ASCII on the key: the letter of its place.
      {"Ctrl and a Cyrillic letter", keyDownAt(0x444, SDL_SCANCODE_F, KMOD_LCTRL),
       WindowCommand::none, pc::KeyStroke{0x21, 6}},
      {"Page Down", keyDown(SDLK_PAGEDOWN), WindowCommand::none, key(SpecialKey::pageDown)},
      {"F1", keyDown(SDLK_F1), WindowCommand::none, key(SpecialKey::f1)},
      {"F10", keyDown(SDLK_F10), WindowCommand::none, key(SpecialKey::f10)},
      // Printable keys come from their text input, so their key-down gives nothing.
      {"a", keyDown(SDLK_a), WindowCommand::none, std::nullopt},
      {"Space", keyDown(SDLK_SPACE), WindowCommand::none, std::nullopt},
      {"Shift+a", keyDown(SDLK_a, KMOD_LSHIFT), WindowCommand::none, std::nullopt},
      {"Shift", keyDown(SDLK_LSHIFT), WindowCommand::none, std::nullopt},
      {"Ctrl", keyDown(SDLK_LCTRL, KMOD_LCTRL), WindowCommand::none, std::nullopt},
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
      {"Ctrl+Shift+C", keyDown(SDLK_c, KMOD_LCTRL | KMOD_LSHIFT), WindowCommand::copyText,
       std::nullopt},
      {"Shift+F11", keyDown(SDLK_F11, KMOD_LSHIFT), WindowCommand::toggleFullScreen, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowCommandFor(c.event), c.command) << c.what;
    // Checked for the held rows as well: their command is none, and an empty stroke here shows
    // that the repeat does not slip through to the program.
    EXPECT_EQ(keyStrokeForKeyDown(c.event), c.stroke) << c.what;
  }
}

TEST(WindowSdlKeys, TextInputGivesEachPrintableCharacterOnce) {
  pc::KeyBuffer keys;
  // Both calls add to the same buffer, so the second text must queue behind the first.
  pushTextInput("aY 1", keys);
  // Characters the PC keyboard has no key for (here an e with an acute accent) are left out.
  pushTextInput("\xC3\xA9~", keys);
  // The two bytes of the accented letter are missing from this list: they must be skipped
  // together, without losing the '~' after them.
  for (char c : std::string_view("aY 1~")) {
    // Stops the test before it reads from an empty buffer.
    ASSERT_FALSE(keys.empty()) << c;
    EXPECT_EQ(keys.read(), *pc::keyStrokeForCharacter(c)) << c;
  }
  // A character pushed twice, or a stray byte of the accented letter, would be left over here.
  EXPECT_TRUE(keys.empty());
}

// Runs one keyboard through a whole sequence, because whether a text counts depends on the
// key-down before it. The buffer is read only at the end, so the order of the strokes is checked
// too.
TEST(WindowSdlKeys, AKeyDownThatGaveItsKeyTakesItsText) {
  SdlKeyboard keyboard;
  pc::KeyBuffer keys;
  // Alt+X and a keypad digit bring their characters as text too; Ctrl+J brings none, and the
  // next key's text is a key again.
  EXPECT_EQ(keyboard.keyDown(keyDown(SDLK_x, KMOD_LALT), keys), WindowCommand::none);
  // Must add nothing: the key-down has already put {0x2D, 0} in the buffer.
  keyboard.textInput("x", keys);
  keyboard.keyDown(keyDown(SDLK_KP_7, KMOD_NUM), keys);
  keyboard.textInput("7", keys);
  keyboard.keyDown(keyDown(SDLK_j, KMOD_LCTRL), keys);
  // This key-down gives no stroke, and it must also end the wait for a text that Ctrl+J left open;
  // otherwise the "k" below would be swallowed in its place.
  keyboard.keyDown(keyDown(SDLK_k), keys);
  keyboard.textInput("k", keys);
  // Shift gives nothing by itself, and the 1 after it waits for its text, so '!' arrives once,
  // with the scan code of the 1 key.
  keyboard.keyDown(keyDown(SDLK_LSHIFT, KMOD_LSHIFT), keys);
  keyboard.keyDown(keyDown(SDLK_1, KMOD_LSHIFT), keys);
  keyboard.textInput("!", keys);
  EXPECT_EQ(keyboard.keyDown(keyDown(SDLK_c, KMOD_LCTRL), keys), WindowCommand::copyText);
  // A key-down that became a window command claims no text, so this one counts as typed.
  keyboard.textInput("m", keys);
  // Six strokes from the whole sequence: Shift and Ctrl+C leave none, and the texts "x" and "7"
  // add none of their own.
  const pc::KeyStroke expected[] = {{0x2D, 0},   {0x47, '7'}, {0x24, 10},
                                    {0x25, 'k'}, {0x02, '!'}, {0x32, 'm'}};
  for (const auto& stroke : expected) {
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.read(), stroke);
  }
  EXPECT_TRUE(keys.empty());
}

// The key SDL reports for a key of the table that is not a typing key, and whether Num Lock
// is on for it.
struct SdlKey {
  pc::SpecialKey key;
  SDL_Keycode code;
  // Tells apart two table keys that share one SDL code: SDLK_KP_5 is keypad5 with Num Lock on and
  // keypadCentre with it off.
  bool numLock = false;
};

// Needs a row for each key of the PC table that is not a typing key; the walk below stops with the
// key's name when one is missing.
const SdlKey sdlKeys[] = {
    {pc::SpecialKey::escape, SDLK_ESCAPE},
    {pc::SpecialKey::enter, SDLK_RETURN},
    {pc::SpecialKey::space, SDLK_SPACE},
    {pc::SpecialKey::tab, SDLK_TAB},
    {pc::SpecialKey::backspace, SDLK_BACKSPACE},
    {pc::SpecialKey::insert, SDLK_INSERT},
    {pc::SpecialKey::del, SDLK_DELETE},
    {pc::SpecialKey::home, SDLK_HOME},
    {pc::SpecialKey::end, SDLK_END},
    {pc::SpecialKey::pageUp, SDLK_PAGEUP},
    {pc::SpecialKey::pageDown, SDLK_PAGEDOWN},
    {pc::SpecialKey::up, SDLK_UP},
    {pc::SpecialKey::down, SDLK_DOWN},
    {pc::SpecialKey::left, SDLK_LEFT},
    {pc::SpecialKey::right, SDLK_RIGHT},
    {pc::SpecialKey::f1, SDLK_F1},
    {pc::SpecialKey::f2, SDLK_F2},
    {pc::SpecialKey::f3, SDLK_F3},
    {pc::SpecialKey::f4, SDLK_F4},
    {pc::SpecialKey::f5, SDLK_F5},
    {pc::SpecialKey::f6, SDLK_F6},
    {pc::SpecialKey::f7, SDLK_F7},
    {pc::SpecialKey::f8, SDLK_F8},
    {pc::SpecialKey::f9, SDLK_F9},
    {pc::SpecialKey::f10, SDLK_F10},
    {pc::SpecialKey::f11, SDLK_F11},
    {pc::SpecialKey::f12, SDLK_F12},
    {pc::SpecialKey::keypad0, SDLK_KP_0, true},
    {pc::SpecialKey::keypad1, SDLK_KP_1, true},
    {pc::SpecialKey::keypad2, SDLK_KP_2, true},
    {pc::SpecialKey::keypad3, SDLK_KP_3, true},
    {pc::SpecialKey::keypad4, SDLK_KP_4, true},
    {pc::SpecialKey::keypad5, SDLK_KP_5, true},
    {pc::SpecialKey::keypad6, SDLK_KP_6, true},
    {pc::SpecialKey::keypad7, SDLK_KP_7, true},
    {pc::SpecialKey::keypad8, SDLK_KP_8, true},
    {pc::SpecialKey::keypad9, SDLK_KP_9, true},
    {pc::SpecialKey::keypadPoint, SDLK_KP_PERIOD, true},
    {pc::SpecialKey::keypadCentre, SDLK_KP_5},
    {pc::SpecialKey::keypadPlus, SDLK_KP_PLUS},
    {pc::SpecialKey::keypadMinus, SDLK_KP_MINUS},
    {pc::SpecialKey::keypadStar, SDLK_KP_MULTIPLY},
    {pc::SpecialKey::keypadSlash, SDLK_KP_DIVIDE},
    {pc::SpecialKey::keypadEnter, SDLK_KP_ENTER},
};

TEST(WindowSdlKeys, EveryKeyOfTheTable) {
  // Read with the same index as pc::keyColumns, so the order here must match its columns: plain,
  // Shift, Ctrl, Alt. A column added there needs its SDL modifier here.
  constexpr Uint16 columnMods[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT};
  int walked = 0;
  for (const pc::PcKey& key : pc::pcKeys()) {
    for (size_t column = 0; column < pc::keyColumns.size(); ++column) {
      const pc::Modifiers held = pc::keyColumns[column];
      // A new keyboard and buffer for each combination, so that no waiting text or unread stroke
      // carries over to the next.
      SdlKeyboard keyboard;
      pc::KeyBuffer keys;
      pc::KeyStroke expected;
      WindowCommand command = WindowCommand::none;
      if (key.special == pc::SpecialKey::typing) {
        expected = *pc::keyStrokeForCharacter(key.unshifted, held);
        // SDL's key codes for printable ASCII are the characters themselves, unshifted; going
        // through unsigned char keeps the value from turning negative.
        SDL_Keycode code = static_cast<unsigned char>(key.unshifted);
        // In the plain and Shift columns this gives no stroke and the text below brings it; in the
        // Alt column it gives the stroke and the same text must be dropped.
        command = keyboard.keyDown(keyDown(code, columnMods[column]), keys);
        // Text comes with a character, not with Ctrl.
        if (!held.ctrl)
          keyboard.textInput(std::string(1, held.shift ? key.shifted : key.unshifted), keys);
      } else {
        const SdlKey* sdl = nullptr;
        for (const auto& entry : sdlKeys) {
          if (entry.key == key.special) sdl = &entry;
        }
        ASSERT_NE(sdl, nullptr) << key.name;
        expected = pc::keyStrokeFor(key.special, held);
        // Num Lock is added to the column's modifier, not put in its place: keypad 7 in the Shift
        // column is sent with KMOD_LSHIFT | KMOD_NUM.
        auto mods = static_cast<Uint16>(columnMods[column] | (sdl->numLock ? KMOD_NUM : 0));
        command = keyboard.keyDown(keyDown(sdl->code, mods), keys);
        char typed = static_cast<char>(expected.characterCode);
        // Text is sent only for a printable character: Space and the keypad digits bring one,
        // while control characters and 0x7F do not.
        if (!held.ctrl && typed >= ' ' && typed < 0x7F)
          keyboard.textInput(std::string(1, typed), keys);
      }
      // The window's own keys stay with the window.
      bool windowKey = key.special == pc::SpecialKey::f11 || key.special == pc::SpecialKey::f12 ||
                       (held.alt && (key.special == pc::SpecialKey::enter ||
                                     key.special == pc::SpecialKey::keypadEnter)) ||
                       (held.ctrl && key.unshifted == 'c');
      const std::string what =
          std::string(key.name) + key.unshifted + " in column " + std::to_string(column);
      // The command must be there and the buffer empty. These combinations skip the count, since
      // no stroke of theirs was compared.
      if (windowKey) {
        EXPECT_NE(command, WindowCommand::none) << what;
        EXPECT_TRUE(keys.empty()) << what;
        continue;
      }
      EXPECT_EQ(command, WindowCommand::none) << what;
      // Exactly one stroke: two would mean that the key-down and its text both counted, none that
      // both were dropped.
      ASSERT_EQ(keys.size(), 1u) << what;
      EXPECT_EQ(keys.read(), expected) << what;
      ++walked;
    }
  }
  // Guards against a walk that compared little or nothing: with an empty table 0 > 0 fails, and
  // with only three columns the count could not pass three per key. The fourth column leaves room
  // for the window's own combinations, which are not counted.
  EXPECT_GT(walked, 3 * static_cast<int>(pc::pcKeys().size()));
}

}  // namespace
}  // namespace tale::frontend
