#include "frontend/window/sdl/sdl_keys.h"

#include "pc/key_table.h"

namespace tale::frontend {

namespace {

using pc::SpecialKey;

bool held(const SDL_KeyboardEvent& event, SDL_Keymod mask) {
  return (event.keysym.mod & mask) != 0;
}

bool isEnter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// The keys of the window's commands, repeated or not.
bool isWindowKey(const SDL_KeyboardEvent& event) {
  SDL_Keycode key = event.keysym.sym;
  bool alt = held(event, KMOD_ALT);
  return key == SDLK_F11 || key == SDLK_F12 || (alt && isEnter(key)) ||
         (held(event, KMOD_CTRL) && !alt && key == SDLK_c);
}

// The keypad's digits and point: themselves with Num Lock on, the cursor keys with it off.
std::optional<SpecialKey> keypadKeyFor(SDL_Keycode key, bool numLock) {
  struct KeypadKey {
    SDL_Keycode key;
    SpecialKey withNumLock;
    SpecialKey withoutNumLock;
  };
  static constexpr KeypadKey keypad[] = {
      {SDLK_KP_0, SpecialKey::keypad0, SpecialKey::insert},
      {SDLK_KP_1, SpecialKey::keypad1, SpecialKey::end},
      {SDLK_KP_2, SpecialKey::keypad2, SpecialKey::down},
      {SDLK_KP_3, SpecialKey::keypad3, SpecialKey::pageDown},
      {SDLK_KP_4, SpecialKey::keypad4, SpecialKey::left},
      {SDLK_KP_5, SpecialKey::keypad5, SpecialKey::keypadCentre},
      {SDLK_KP_6, SpecialKey::keypad6, SpecialKey::right},
      {SDLK_KP_7, SpecialKey::keypad7, SpecialKey::home},
      {SDLK_KP_8, SpecialKey::keypad8, SpecialKey::up},
      {SDLK_KP_9, SpecialKey::keypad9, SpecialKey::pageUp},
      {SDLK_KP_PERIOD, SpecialKey::keypadPoint, SpecialKey::del},
  };
  for (const auto& entry : keypad) {
    if (entry.key == key) return numLock ? entry.withNumLock : entry.withoutNumLock;
  }
  return std::nullopt;
}

std::optional<SpecialKey> specialKeyFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return SpecialKey::escape;
    case SDLK_RETURN:
      return SpecialKey::enter;
    case SDLK_TAB:
      return SpecialKey::tab;
    case SDLK_BACKSPACE:
      return SpecialKey::backspace;
    case SDLK_INSERT:
      return SpecialKey::insert;
    case SDLK_DELETE:
      return SpecialKey::del;
    case SDLK_LEFT:
      return SpecialKey::left;
    case SDLK_RIGHT:
      return SpecialKey::right;
    case SDLK_UP:
      return SpecialKey::up;
    case SDLK_DOWN:
      return SpecialKey::down;
    case SDLK_HOME:
      return SpecialKey::home;
    case SDLK_END:
      return SpecialKey::end;
    case SDLK_PAGEUP:
      return SpecialKey::pageUp;
    case SDLK_PAGEDOWN:
      return SpecialKey::pageDown;
    case SDLK_F1:
      return SpecialKey::f1;
    case SDLK_F2:
      return SpecialKey::f2;
    case SDLK_F3:
      return SpecialKey::f3;
    case SDLK_F4:
      return SpecialKey::f4;
    case SDLK_F5:
      return SpecialKey::f5;
    case SDLK_F6:
      return SpecialKey::f6;
    case SDLK_F7:
      return SpecialKey::f7;
    case SDLK_F8:
      return SpecialKey::f8;
    case SDLK_F9:
      return SpecialKey::f9;
    case SDLK_F10:
      return SpecialKey::f10;
    case SDLK_F11:
      return SpecialKey::f11;
    case SDLK_F12:
      return SpecialKey::f12;
    case SDLK_KP_ENTER:
      return SpecialKey::keypadEnter;
    case SDLK_KP_PLUS:
      return SpecialKey::keypadPlus;
    case SDLK_KP_MINUS:
      return SpecialKey::keypadMinus;
    case SDLK_KP_MULTIPLY:
      return SpecialKey::keypadStar;
    case SDLK_KP_DIVIDE:
      return SpecialKey::keypadSlash;
    default:
      return std::nullopt;
  }
}

// The character a typing key types unshifted: the key code of the layout, or, where the layout
// types no ASCII there (a Cyrillic layout, say), the letter or digit of the key's place.
std::optional<char> typedCharacter(const SDL_Keysym& keysym) {
  if (keysym.sym >= 0x20 && keysym.sym < 0x7F) return static_cast<char>(keysym.sym);
  SDL_Scancode place = keysym.scancode;
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (place - SDL_SCANCODE_A));
  }
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) {
    return static_cast<char>('1' + (place - SDL_SCANCODE_1));
  }
  if (place == SDL_SCANCODE_0) return '0';
  return std::nullopt;
}

}  // namespace

WindowCommand windowCommandFor(const SDL_KeyboardEvent& event) {
  SDL_Keycode key = event.keysym.sym;
  bool alt = held(event, KMOD_ALT);
  bool ctrl = held(event, KMOD_CTRL);
  // A held key repeats for the program, but a window command acts once per press.
  if (key == SDLK_F11 || (alt && isEnter(key))) {
    return event.repeat ? WindowCommand::none : WindowCommand::toggleFullScreen;
  }
  if (key == SDLK_F12) return event.repeat ? WindowCommand::none : WindowCommand::screenshot;
  if (ctrl && !alt && key == SDLK_c) {
    return event.repeat ? WindowCommand::none : WindowCommand::copyText;
  }
  return WindowCommand::none;
}

std::optional<pc::KeyStroke> keyStrokeForKeyDown(const SDL_KeyboardEvent& event) {
  // The repeat of a window key (a held F11, say) is the window's too.
  if (isWindowKey(event)) return std::nullopt;
  bool ctrl = held(event, KMOD_CTRL);
  bool alt = held(event, KMOD_ALT);
  pc::Modifiers modifiers{.shift = held(event, KMOD_SHIFT), .ctrl = ctrl, .alt = alt};
  SDL_Keycode key = event.keysym.sym;
  auto special = keypadKeyFor(key, held(event, KMOD_NUM));
  if (!special) special = specialKeyFor(key);
  if (special) return pc::keyStrokeFor(*special, modifiers);
  if (!ctrl && !alt) return std::nullopt;
  auto character = typedCharacter(event.keysym);
  if (!character) return std::nullopt;
  return pc::keyStrokeForCharacter(*character, modifiers);
}

void pushTextInput(std::string_view utf8, pc::KeyBuffer& keys) {
  for (char c : utf8) {
    // Bytes of a multi-byte character are 0x80 and up: the key table gives nothing for them,
    // so a character the PC keyboard cannot type is left out whole.
    if (auto stroke = pc::keyStrokeForCharacter(c)) keys.push(*stroke);
  }
}

WindowCommand SdlKeyboard::keyDown(const SDL_KeyboardEvent& event, pc::KeyBuffer& keys) {
  textTaken_ = false;
  if (auto command = windowCommandFor(event); command != WindowCommand::none) return command;
  if (auto stroke = keyStrokeForKeyDown(event)) {
    keys.push(*stroke);
    textTaken_ = true;
  }
  return WindowCommand::none;
}

void SdlKeyboard::textInput(std::string_view utf8, pc::KeyBuffer& keys) {
  // SDL sends a key's text right after its key-down, before the next key's key-down.
  if (textTaken_) {
    textTaken_ = false;
    return;
  }
  pushTextInput(utf8, keys);
}

}  // namespace tale::frontend
