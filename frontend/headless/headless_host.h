// The headless front end: no window and no terminal. Keys come from a list given at start;
// at every key wait it can write the screen out (text grid, video memory, image). When the
// keys run out at a wait, the run ends with status 0.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "frontend/reading_host.h"
#include "frontend/speech/speech_module.h"
#include "pc/host.h"
#include "pc/key_buffer.h"
#include "pc/machine.h"
#include "screen/screen_image.h"

namespace tale::frontend {

// A comma-separated key list (see pc::keyStrokeForName); a failure names a bad key.
Result<std::deque<pc::KeyStroke>> parseKeyList(std::string_view list);

// The shadow text grid as 25 lines of 40 characters: blanks for empty cells, every other code
// as its byte.
std::string textGridDump(const pc::TextGrid& grid);

// The keys a headless reading presses and the screens it writes out, shared by the stories and
// the shelf of one run: a story read from the shelf goes on with the keys the shelf left, and
// its dumps follow the shelf's in one numbering.
struct HeadlessScript {
  std::deque<pc::KeyStroke> keys;  // the keys not pressed yet, in order
  std::optional<std::filesystem::path> dumpFolder;
  // Where each wait's spoken words go, NNN.txt for the wait numbered NNN, and with a speech
  // module, what they sound like as NNN.wav; a screen without words writes neither.
  std::optional<std::filesystem::path> speechFolder{};
  const speech::SpeechModule* speech = nullptr;
  speech::SpeechChoice voice{};
  size_t waits = 0;  // the key waits met so far, every screen's
};

class HeadlessHost : public ReadingHost {
 public:
  // With a dump folder, every wait writes NNN.txt, NNN.vram and NNN.png into it; when they
  // cannot all be written, none is left and the run ends with std::runtime_error. With a
  // speech folder, every wait whose screen has words writes them there as NNN.txt (and NNN.wav).
  HeadlessHost(const pc::Machine& machine, HeadlessScript& script,
               screen::ScreenOptions screenOptions = {});

  pc::Clock::time_point now() override { return {}; }
  void beginKeyWait(pc::KeyWait kind) override;
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;
  void showMachine(pc::Machine& machine, const std::string&) override { machine_ = &machine; }
  // The dumps are the program's screens alone.
  void showNote(const std::string&) override {}

 private:
  void dump();
  void writeSpeech();

  const pc::Machine* machine_;
  HeadlessScript& script_;
  screen::ScreenOptions screenOptions_;
  screen::ScreenRenderer renderer_;
  screen::Image image_;
};

}  // namespace tale::frontend
