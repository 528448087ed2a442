// Fuzzes a whole reading: a story folder (story, credits, banner, pictures) and a key list cut
// out of the input (see support/story_input.h), read headless on a CGA or a PCjr until the
// keys run out. The run must end with status 0 and nothing may escape it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frontend/headless/headless_host.h"
#include "pc/key_table.h"
#include "pc/machine.h"
#include "reader/reader.h"
#include "support/story_input.h"

namespace {

using namespace tale;
namespace fs = std::filesystem;

// One story folder for the whole process, emptied and filled again for every input; in
// memory when /dev/shm is there.
const fs::path& storyFolder() {
  static const fs::path folder = [] {
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tale-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

pc::KeyStroke keyFor(uint8_t code) {
  if (auto stroke = pc::keyStrokeForCharacter(static_cast<char>(code))) return *stroke;
  // Other bytes pick a key of the table and one of its columns.
  const auto keys = pc::pcKeys();
  return keys[code % keys.size()].strokes[(code / keys.size()) % pc::keyColumns.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::StoryInput input = fuzzing::parseStoryInput({data, size});
  const fs::path& folder = storyFolder();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
  if (input.story) writeFile(folder / "story", *input.story);
  if (input.credits) writeFile(folder / "credits", *input.credits);
  if (input.banner) writeFile(folder / "banner", *input.banner);
  for (const auto& picture : input.pictures)
    writeFile(folder / (picture.name + ".PIC"), picture.bytes);

  pc::MachineConfig config;
  config.folder = folder;
  config.kind = (input.flags & 1) ? pc::MachineKind::pcjr : pc::MachineKind::cga;
  auto machine = std::make_unique<pc::Machine>(config);
  std::deque<pc::KeyStroke> keys;
  for (size_t i = 0; i < input.keys.size() && i < 256; ++i) keys.push_back(keyFor(input.keys[i]));
  frontend::HeadlessHost host(*machine, std::move(keys), std::nullopt);
  const int status = reader::runProgram(*machine, host, (input.flags & 2) ? " %300" : "");
  if (status != 0) std::abort();
  return 0;
}
