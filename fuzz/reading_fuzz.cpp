// Fuzzes a whole reading: a story folder (story, credits, banner, pictures) and a key list cut
// out of the input (see support/story_input.h), read headless on a CGA or a PCjr until the
// keys run out. The run must end with status 0 and nothing may escape it.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "frontend/headless/headless_host.h"
#include "pc/key_table.h"
#include "pc/machine.h"
#include "reader/reader.h"
#include "story/memory_folder.h"
#include "support/story_input.h"

namespace {

using namespace tale;

pc::KeyStroke keyFor(uint8_t code) {
  if (auto stroke = pc::keyStrokeForCharacter(static_cast<char>(code))) return *stroke;
  // Other bytes pick a key of the table and one of its columns.
  const auto keys = pc::pcKeys();
  return keys[code % keys.size()].strokes[(code / keys.size()) % pc::keyColumns.size()];
}

// The key of every byte, looked up once for the process.
const std::array<pc::KeyStroke, 256>& keysOfBytes() {
  static const std::array<pc::KeyStroke, 256> table = [] {
    std::array<pc::KeyStroke, 256> keys{};
    for (size_t code = 0; code < keys.size(); ++code) {
      keys[code] = keyFor(static_cast<uint8_t>(code));
    }
    return keys;
  }();
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::StoryInput input = fuzzing::parseStoryInput({data, size});
  // The story folder in memory: nothing is written anywhere, so runs leave nothing behind.
  std::vector<story::FileBytes> files;
  if (input.story) files.push_back({"story", std::move(*input.story)});
  if (input.credits) files.push_back({"credits", std::move(*input.credits)});
  if (input.banner) files.push_back({"banner", std::move(*input.banner)});
  for (auto& picture : input.pictures)
    files.push_back({picture.name + ".PIC", std::move(picture.bytes)});

  pc::MachineConfig config{std::make_shared<story::MemoryFolder>(std::move(files))};
  config.kind = (input.flags & 1) ? pc::MachineKind::pcjr : pc::MachineKind::cga;
  // One 640 KB arena for the process, cleared for every run: making it anew cost more than
  // most readings.
  static pc::Memory arena;
  pc::Machine machine(config, std::move(arena));
  std::deque<pc::KeyStroke> keys;
  for (size_t i = 0; i < input.keys.size() && i < 256; ++i) {
    keys.push_back(keysOfBytes()[input.keys[i]]);
  }
  frontend::HeadlessScript script{std::move(keys), std::nullopt};
  frontend::HeadlessHost host(machine, script);
  const int status = reader::runProgram(machine, host, (input.flags & 2) ? " %300" : "");
  if (status != 0) std::abort();
  arena = std::move(machine.memory);
  return 0;
}
