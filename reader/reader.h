// The reading program: runReader owns the whole run from the first display set-up to the end,
// with the monitor question, the title screen, the story and the final prompt. The program
// object holds every subsystem's records, created once for the run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "display/keyboard.h"
#include "display/raster.h"
#include "display/textwindow.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "picture/picture.h"
#include "reader/story_reader.h"
#include "reader/word_wrap.h"
#include "runtime/services.h"
#include "runtime/startup.h"

namespace tale::reader {

using runtime::creditsBufferBytes;
using runtime::StartFailure;

// The title screen writes the credits in a window this many columns wide; a longer line runs
// on into the next row.
inline constexpr uint16_t creditsWindowColumns = 20;

// The credits text cut into its three lines: each runs to its NUL or to the end of the bytes
// read; a line that begins beyond them is empty.
void splitStrings(std::span<const uint8_t> data, std::span<std::span<const uint8_t>> parts);

class ReadingProgram {
 public:
  ReadingProgram(pc::Machine& machine, pc::Host& host, runtime::Services& services,
                 runtime::Startup& startup);

  int16_t runReader(int16_t argumentCount, const runtime::ArgumentVector& arguments);

 private:
  void showRgbQuestionScreen();
  void showCredits(std::span<const uint8_t> credits);

  display::Raster raster_;
  display::TextOutput text_;
  display::Keyboard keyboard_;
  picture::PictureRenderer pictures_;
  WordWrap wordWrap_;
  StoryReader storyReader_;
  pc::Machine& machine_;
  runtime::Services& services_;
  runtime::Startup& startup_;
};

// Runs start-up with `commandTail` and the reader behind it; the exit status.
int runProgram(pc::Machine& machine, pc::Host& host, std::string_view commandTail);

}  // namespace tale::reader
