// The soak driver: runs many headless readings in this one process, each on a fresh machine,
// over the bundled story and over random stories, with random keys. Every run must end with
// status 0 within its time bound, and the resident memory must not grow from the first
// thousand runs to the last. Usage: tale_soak [RUNS] [SEED] [STORY FOLDER]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "frontend/headless/headless_host.h"
#include "pc/machine.h"
#include "random_story.h"
#include "reader/reader.h"
#include "story/disk_folder.h"

namespace {

using namespace tale;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t randomStories = 64;
constexpr size_t baselineRun = 1000;
// Compared once a run has returned, so it marks a slow run but does not interrupt it.
constexpr auto runBound = std::chrono::seconds(5);
constexpr long allowedGrowthKb = 1024;

// The second number in statm is the resident size in pages; with 4096-byte pages each counts as 4
// KB. A failed read gives 0.
long residentKb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t runs = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
  const fs::path bundled = argc > 3 ? fs::path(argv[3]) : fs::path(TALE_SOAK_STORY);
  // Checked before anything is written to the scratch folder. Status 2 means a bad setup, 1 a
  // failed soak.
  if (!fs::is_regular_file(bundled / "story")) {
    std::fprintf(stderr, "tale_soak: no story in '%s'\n", bundled.c_str());
    return 2;
  }

  // One generator feeds the stories first, then each run's keys and tail. Adding or reordering a
  // draw changes everything drawn after it for the same seed.
  std::mt19937 random(seed);
  // The process id keeps soaks running side by side out of each other's folders.
  const fs::path scratch = fs::temp_directory_path() / ("tale-soak-" + std::to_string(::getpid()));
  std::vector<fs::path> folders;
  for (size_t i = 0; i < randomStories; ++i) {
    folders.push_back(scratch / std::to_string(i));
    soak::writeRandomStory(folders.back(), random);
  }

  long baselineKb = 0;
  Clock::duration slowest{};
  size_t failures = 0, waits = 0;
  const auto started = Clock::now();
  for (size_t run = 1; run <= runs; ++run) {
    // Odd runs read the bundled story and even runs a random one; run 66, for example, takes
    // folder 2.
    const fs::path& folder = run % 2 ? bundled : folders[run % randomStories];
    pc::MachineConfig config{story::diskFolder(folder)};
    // Halving first changes the machine every two runs: 2 and 3 are pcjr, 4 and 5 cga. With run %
    // 2 alone the bundled story would meet just one kind.
    config.kind = (run / 2) % 2 ? pc::MachineKind::pcjr : pc::MachineKind::cga;
    const std::vector<pc::KeyStroke> keys = soak::randomKeys(random);
    const std::string tail = soak::randomTail(random);
    auto machine = std::make_unique<pc::Machine>(config);
    // The script gets its own copy of the keys, so the vector still has its full size for the
    // failure message.
    frontend::HeadlessScript script{{keys.begin(), keys.end()}, std::nullopt};
    frontend::HeadlessHost host(*machine, script);
    const auto begin = Clock::now();
    const int status = reader::runProgram(*machine, host, tail);
    const auto took = Clock::now() - begin;
    slowest = std::max(slowest, took);
    waits += script.waits;
    // A failed run is reported and counted, and the loop goes on to the next.
    if (status != 0 || took > runBound) {
      ++failures;
      std::fprintf(stderr, "run %zu (%s, %zu keys, tail '%s'): status %d in %.3f s\n", run,
                   folder.c_str(), keys.size(), tail.c_str(), status,
                   std::chrono::duration<double>(took).count());
    }
    // Measured after many runs, so that memory taken once at the start does not count as growth.
    if (run == baselineRun) baselineKb = residentKb();
  }
  const long finalKb = residentKb();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::error_code ec;
  fs::remove_all(scratch, ec);

  std::printf("runs %zu  failures %zu  key waits %zu  %.1f s (%.0f runs/s)  slowest run %.1f ms\n",
              runs, failures, waits, seconds, static_cast<double>(runs) / seconds,
              std::chrono::duration<double, std::milli>(slowest).count());
  std::printf("resident memory: %ld KB at run %zu, %ld KB at the end\n", baselineKb, baselineRun,
              finalKb);
  // With fewer than 1000 runs the baseline is still 0, and the whole process would look like
  // growth. A rise of exactly 1024 KB passes, 1025 fails.
  const bool grew = runs >= baselineRun && finalKb - baselineKb > allowedGrowthKb;
  if (grew) std::printf("resident memory grew by %ld KB\n", finalKb - baselineKb);
  return failures == 0 && !grew ? 0 : 1;
}
