/*
 * Plays a story from a scripted key queue and records the screen at key waits. beginKeyWait
 * numbers the wait and writes its files, then waitForInput hands over the next key, so a wait's
 * files show the screen before the key that answers it. Queue and counter live in the
 * HeadlessScript, held by reference, which must outlive the host.
 */
#include "frontend/headless/headless_host.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "base/interruption.h"
#include "base/split.h"
#include "frontend/speech/spoken_words.h"
#include "frontend/speech/wave_file.h"
#include "pc/key_table.h"
#include "screen/cp437.h"
#include "screen/numbered_name.h"
#include "screen/png.h"
#include "story/file_io.h"

namespace tale::frontend {

namespace fs = std::filesystem;

Result<std::deque<pc::KeyStroke>> parseKeyList(std::string_view list) {
  std::deque<pc::KeyStroke> keys;
  // No list at all means no keys, which is no failure.
  if (list.empty()) return keys;
  for (std::string_view name : splitAt(list, ",")) {
    auto key = pc::keyStrokeForName(name);
    if (!key) {
      // One bad name fails the whole list; the keys parsed before it are dropped.
      return Failure{name.empty() ? "an empty key name in the key list"
                                  : "unknown key '" + std::string(name) + "' in the key list"};
    }
    keys.push_back(*key);
  }
  return keys;
}

std::string textGridDump(const pc::TextGrid& grid) {
  std::string out;
  // One byte a cell and a newline a row: 25 rows of 40 cells take 25 * 41 = 1025 bytes.
  out.reserve(grid.size() * (grid[0].size() + 1));
  for (const auto& row : grid) {
    for (uint8_t c : row) out.push_back(c == 0 ? ' ' : static_cast<char>(c));
    out.push_back('\n');
  }
  return out;
}

HeadlessHost::HeadlessHost(const pc::Machine& machine, HeadlessScript& script,
                           screen::ScreenOptions screenOptions)
    : machine_(&machine), script_(script), screenOptions_(screenOptions) {}

void HeadlessHost::beginKeyWait(pc::KeyWait) {
  throwIfInterrupted();
  // Counted before writing, and even when nothing is written, so a run's first wait is 1 and both
  // writers below use the same number.
  ++script_.waits;
  if (script_.dumpFolder) dump();
  if (script_.speechFolder) writeSpeech();
}

// The deadline is ignored: a key is there at once or the run ends, and each call takes just one
// from the script.
void HeadlessHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point) {
  throwIfInterrupted();
  // No key will ever come once the list is used up: the run ends at this wait (a blinking one
  // would otherwise blink for ever).
  if (script_.keys.empty()) throw pc::ProgramExit{0};
  keys.push(script_.keys.front());
  script_.keys.pop_front();
}

void HeadlessHost::dump() {
  const std::string base = (*script_.dumpFolder / screen::numberedStem(script_.waits)).string();
  const std::string text = textGridDump(machine_->text.shadowGrid());
  renderer_.render(machine_->video, screenOptions_, image_);
  // Encoded before any file is written, so a failure here leaves nothing of this wait behind.
  Result<std::vector<uint8_t>> png =
      screen::encodePng(image_, screen::textGridText(machine_->text.shadowGrid()));
  if (!png) throw std::runtime_error("cannot write " + base + ".png: " + png.error().message);
  // The three files of one wait are there together or not at all.
  const std::array<story::FileToWrite, 3> files{{
      {base + ".txt", text},
      {base + ".vram", story::asText(machine_->video.memory())},
      {base + ".png", story::asText(*png)},
  }};
  if (Result<void> written = story::writeFiles(files); !written) {
    throw std::runtime_error(written.error().message);
  }
}

void HeadlessHost::writeSpeech() {
  std::string text = speech::spokenText(machine_->text.shadowGrid());
  // The wait keeps its number, so the numbering of the speech files can have gaps.
  if (text.empty()) return;
  const fs::path base = *script_.speechFolder / screen::numberedStem(script_.waits);
  std::string wave;
  if (script_.speech) {
    Result<speech::SpokenSamples> spoken = script_.speech->synthesise(text, script_.voice);
    if (!spoken)
      throw std::runtime_error("cannot say " + base.string() + ": " + spoken.error().message);
    wave = speech::waveFile(*spoken);
  }
  // Added after the synthesis, so that the newline is only in the file.
  text.push_back('\n');
  const story::FileToWrite files[] = {{fs::path(base) += ".txt", text},
                                      {fs::path(base) += ".wav", wave}};
  // The text stands first, so a count of 1 leaves out the wave, which is empty without a module.
  if (Result<void> written = story::writeFiles(std::span(files, script_.speech ? 2 : 1));
      !written) {
    throw std::runtime_error(written.error().message);
  }
}

}  // namespace tale::frontend
