// A headless reading of a small story with three pictures: from the start to the first key
// wait, and the whole reading of its pages through to the final prompt.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "frontend/headless/headless_host.h"
#include "pc/key_table.h"
#include "reader/reader.h"
#include "story/disk_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class BenchStory {
 public:
  BenchStory() {
    // A random number in the name gives each story a folder of its own, which the destructor
    // deletes.
    folder_ = fs::temp_directory_path() / ("tale-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    // The length is given because the text holds zero bytes, where a plain literal would end: 13 +
    // 1 + 6 + 1 + 5 + 1 = 27.
    write("credits", std::string("A Bench Story\0Nobody\0Timed\0", 27));
    write("banner", "\xF6\x50\x44\x30\x20\xF4\x0C\x50\x44\xFF");
    write("A.PIC", "\xF5\x10\x20\x40\x30\xF4\x03\x20\x30\xF6\x60\x40\x20\x18\xF4\x09\x60\x40\xFF");
    // The s suffix keeps the zero byte in second place; without it the picture would be one byte
    // long.
    write("B.PIC", "\xF0\x00\x60\x9F\x60\xF4\x02\x50\x70\xF4\x0B\x50\x10\xFF"s);
    write("C.PIC", "\xF6\x50\x44\x40\x30\xF6\x50\x44\x20\x18\xF4\x04\x50\x44\xF4\x0E\x50\x1A\xFF");
    std::string story;
    const std::string sentence = "The quick brown fox jumps over the lazy dog again and again. ";
    for (int page = 0; page < 10; ++page) {
      // Pages 0, 3, 6 and 9 open with a picture marker, for A, B, C and then A again.
      if (page % 3 == 0) story += std::string("]") + static_cast<char>('A' + page / 3 % 3) + "[";
      for (int i = 0; i < 4; ++i) story += sentence;
      story += "\r";
    }
    write("story", story);
  }
  ~BenchStory() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  const fs::path& folder() const { return folder_; }

 private:
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  fs::path folder_;
};

// The n stroke comes before the count, so keys(0) still holds one stroke. A name that
// keyStrokeForName does not know must not be used here, as its result is dereferenced unchecked.
std::deque<tale::pc::KeyStroke> keys(size_t count) {
  std::deque<tale::pc::KeyStroke> list;
  list.push_back(*tale::pc::keyStrokeForName("n"));
  for (size_t i = 0; i < count; ++i) list.push_back(*tale::pc::keyStrokeForName("space"));
  return list;
}

// The story is written once, outside the timed loop. Machine, script and host are built anew in
// each pass, so their cost is part of the figure and no pass inherits used-up keys. The waits
// counter reports the last pass.
void readTo(benchmark::State& state, size_t keyCount) {
  BenchStory story;
  size_t waits = 0;
  for (auto _ : state) {
    tale::pc::MachineConfig config{tale::story::diskFolder(story.folder())};
    tale::pc::Machine machine(config);
    tale::frontend::HeadlessScript script{keys(keyCount), std::nullopt};
    tale::frontend::HeadlessHost host(machine, script);
    benchmark::DoNotOptimize(tale::reader::runProgram(machine, host, ""));
    waits = script.waits;
  }
  state.counters["waits"] = static_cast<double>(waits);
}

void BM_ToFirstWait(benchmark::State& state) {
  readTo(state, 0);
}
// Forty spaces follow the n, for a story of ten pages.
void BM_WholeReading(benchmark::State& state) {
  readTo(state, 40);
}

BENCHMARK(BM_ToFirstWait)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeReading)->Unit(benchmark::kMillisecond);

}  // namespace
