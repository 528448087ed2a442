// SDL's keyboard events to the PC keyboard's keys, through the one key table. Printable
// characters come from text input, so that the keyboard's layout and Shift give them, and every
// other key (and any key with Ctrl or Alt) from its key-down; the window's own keys (full
// screen, screenshot, copy) are told apart here and never reach the program.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

#include "pc/key_buffer.h"

namespace tale::frontend {

enum class WindowCommand { none, toggleFullScreen, screenshot, copyText };

// The window's own meaning of a key-down: F11 and Alt+Enter switch full screen, F12 saves a
// screenshot, Ctrl+C copies the screen's text. Repeats of a held key do nothing.
WindowCommand windowCommandFor(const SDL_KeyboardEvent& event);
// The PC key of a key-down, with the Shift, Ctrl and Alt it was pressed with; none for the
// window's keys, for the modifier keys themselves, and for a printable key without Ctrl or
// Alt, whose text input gives it.
std::optional<pc::KeyStroke> keyStrokeForKeyDown(const SDL_KeyboardEvent& event);
// Puts the PC keys of a text input's characters into `keys`: printable ASCII as typed;
// characters that the PC keyboard has no key for are left out.
void pushTextInput(std::string_view utf8, pc::KeyBuffer& keys);

// The window's keyboard: one press gives one key. A key-down that gave its key (Alt+X, or a
// keypad digit) may bring a text input of its character too, which it takes.
class SdlKeyboard {
 public:
  // Puts the key-down's PC key into `keys`, or gives the window's command.
  WindowCommand keyDown(const SDL_KeyboardEvent& event, pc::KeyBuffer& keys);
  void textInput(std::string_view utf8, pc::KeyBuffer& keys);

 private:
  bool textTaken_ = false;  // the last key-down gave its key, so its text is no key of its own
};

}  // namespace tale::frontend
