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

class HeadlessHost : public ReadingHost {
 public:
  // With a dump folder, every wait writes NNN.txt, NNN.vram and NNN.png into it; when they
  // cannot all be written, none is left and the run ends with std::runtime_error.
  // `waitsBefore` counts the waits of earlier screens (a shelf's, stories read before) that
  // dumped into the same folder, so that this run's dumps follow theirs.
  HeadlessHost(const pc::Machine& machine, std::deque<pc::KeyStroke> keys,
               std::optional<std::filesystem::path> dumpFolder,
               screen::ScreenOptions screenOptions = {}, size_t waitsBefore = 0);

  pc::Clock::time_point now() override { return {}; }
  void beginKeyWait(pc::KeyWait kind) override;
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;
  void showMachine(pc::Machine& machine, const std::string&) override { machine_ = &machine; }
  // The dumps are the program's screens alone.
  void showNote(const std::string&) override {}

  size_t waitCount() const { return waits_; }
  // The keys not pressed yet, for whatever reads on after this run.
  const std::deque<pc::KeyStroke>& remainingKeys() const { return keys_; }

 private:
  void dump();

  const pc::Machine* machine_;
  std::deque<pc::KeyStroke> keys_;
  std::optional<std::filesystem::path> dumpFolder_;
  screen::ScreenOptions screenOptions_;
  screen::ScreenRenderer renderer_;
  screen::Image image_;
  size_t waits_ = 0;
};

}  // namespace tale::frontend
