#include "frontend/headless/headless_host.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "base/interruption.h"
#include "pc/key_table.h"
#include "screen/cp437.h"
#include "screen/numbered_name.h"
#include "screen/png.h"
#include "story/file_io.h"

namespace tale::frontend {

Result<std::deque<pc::KeyStroke>> parseKeyList(std::string_view list) {
  std::deque<pc::KeyStroke> keys;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view name = list.substr(start, comma - start);
    if (name.empty() && list.empty()) break;
    auto key = pc::keyStrokeForName(name);
    if (!key) {
      return Failure{name.empty() ? "an empty key name in the key list"
                                  : "unknown key '" + std::string(name) + "' in the key list"};
    }
    keys.push_back(*key);
    start = comma + 1;
  }
  return keys;
}

std::string textGridDump(const pc::TextGrid& grid) {
  std::string out;
  out.reserve(grid.size() * (grid[0].size() + 1));
  for (const auto& row : grid) {
    for (uint8_t c : row) out.push_back(c == 0 ? ' ' : static_cast<char>(c));
    out.push_back('\n');
  }
  return out;
}

HeadlessHost::HeadlessHost(const pc::Machine& machine, std::deque<pc::KeyStroke> keys,
                           std::optional<std::filesystem::path> dumpFolder,
                           screen::ScreenOptions screenOptions, size_t waitsBefore)
    : machine_(&machine),
      keys_(std::move(keys)),
      dumpFolder_(std::move(dumpFolder)),
      screenOptions_(screenOptions),
      waits_(waitsBefore) {}

void HeadlessHost::beginKeyWait(pc::KeyWait) {
  throwIfInterrupted();
  ++waits_;
  if (dumpFolder_) dump();
}

void HeadlessHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point) {
  throwIfInterrupted();
  // No key will ever come once the list is used up: the run ends at this wait (a blinking one
  // would otherwise blink for ever).
  if (keys_.empty()) throw pc::ProgramExit{0};
  keys.push(keys_.front());
  keys_.pop_front();
}

void HeadlessHost::dump() {
  const std::string base = (*dumpFolder_ / screen::numberedStem(waits_)).string();
  const std::string text = textGridDump(machine_->text.shadowGrid());
  renderer_.render(machine_->video, screenOptions_, image_);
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

}  // namespace tale::frontend
