// SDL's keyboard events to the PC keyboard's keys, through the one key table. Printable
// characters come from text input and every other key from its key-down event, so that one
// press gives one key; the window's own keys (full screen, screenshot, copy) are told apart
// here and never reach the program.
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
// The PC key of a key-down that gives no text input (Esc, Enter, Tab, Backspace, the cursor
// and page keys, Ctrl+Left and Ctrl+Right, F1 to F10); none for every other key.
std::optional<pc::KeyStroke> keyStrokeForKeyDown(const SDL_KeyboardEvent& event);
// Puts the PC keys of a text input's characters into `keys`: printable ASCII as typed;
// characters that the PC keyboard has no key for are left out.
void pushTextInput(std::string_view utf8, pc::KeyBuffer& keys);

}  // namespace tale::frontend
