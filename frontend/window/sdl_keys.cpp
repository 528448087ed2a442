#include "frontend/window/sdl_keys.h"

#include "pc/key_table.h"

namespace tale::frontend {

namespace {

bool held(const SDL_KeyboardEvent& event, SDL_Keymod mask) {
  return (event.keysym.mod & mask) != 0;
}

bool isEnter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

std::optional<pc::SpecialKey> specialKeyFor(SDL_Keycode key, bool ctrl) {
  using pc::SpecialKey;
  switch (key) {
    case SDLK_ESCAPE:
      return SpecialKey::escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return SpecialKey::enter;
    case SDLK_TAB:
      return SpecialKey::tab;
    case SDLK_BACKSPACE:
      return SpecialKey::backspace;
    case SDLK_LEFT:
      return ctrl ? SpecialKey::ctrlLeft : SpecialKey::left;
    case SDLK_RIGHT:
      return ctrl ? SpecialKey::ctrlRight : SpecialKey::right;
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
    default:
      return std::nullopt;
  }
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
  if (windowCommandFor(event) != WindowCommand::none) return std::nullopt;
  // The repeat of a window key (a held F11, say) is the window's too.
  SDL_Keycode key = event.keysym.sym;
  if (key == SDLK_F11 || key == SDLK_F12 || (held(event, KMOD_ALT) && isEnter(key))) {
    return std::nullopt;
  }
  auto special = specialKeyFor(key, held(event, KMOD_CTRL));
  if (!special) return std::nullopt;
  return pc::keyStrokeFor(*special);
}

void pushTextInput(std::string_view utf8, pc::KeyBuffer& keys) {
  for (char c : utf8) {
    // Bytes of a multi-byte character are 0x80 and up: the key table gives nothing for them,
    // so a character the PC keyboard cannot type is left out whole.
    if (auto stroke = pc::keyStrokeForCharacter(c)) keys.push(*stroke);
  }
}

}  // namespace tale::frontend
