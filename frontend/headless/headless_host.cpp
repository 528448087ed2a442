#include "frontend/headless/headless_host.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "pc/key_table.h"
#include "screen/cp437.h"
#include "screen/numbered_name.h"
#include "screen/png.h"

namespace tale::frontend {

KeyList parseKeyList(std::string_view list) {
  KeyList result;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view name = list.substr(start, comma - start);
    if (name.empty() && list.empty()) break;
    auto key = pc::keyStrokeForName(name);
    if (!key) {
      result.error = name.empty() ? "an empty key name in the key list"
                                  : "unknown key '" + std::string(name) + "' in the key list";
      result.keys.clear();
      return result;
    }
    result.keys.push_back(*key);
    start = comma + 1;
  }
  return result;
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
                           screen::ScreenOptions screenOptions)
    : machine_(machine),
      keys_(std::move(keys)),
      dumpFolder_(std::move(dumpFolder)),
      screenOptions_(screenOptions) {}

void HeadlessHost::beginKeyWait(pc::KeyWait) {
  ++waits_;
  if (dumpFolder_) dump();
}

void HeadlessHost::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point) {
  // No key will ever come once the list is used up: the run ends at this wait (a blinking one
  // would otherwise blink for ever).
  if (keys_.empty()) throw pc::ProgramExit{0};
  keys.push(keys_.front());
  keys_.pop_front();
}

void HeadlessHost::dump() {
  const std::filesystem::path base = *dumpFolder_ / screen::numberedStem(waits_);
  auto write = [](const std::filesystem::path& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path.string());
  };
  std::string text = textGridDump(machine_.text.shadowGrid());
  write(base.string() + ".txt", text.data(), text.size());
  auto memory = machine_.video.memory();
  write(base.string() + ".vram", memory.data(), memory.size());
  renderer_.render(machine_.video, screenOptions_, image_);
  std::string problem = screen::writePng(base.string() + ".png", image_,
                                         screen::textGridText(machine_.text.shadowGrid()));
  if (!problem.empty()) throw std::runtime_error(problem);
}

}  // namespace tale::frontend
