// Saves a picture that `tale preview` shows in a window on a fresh Xvfb, again and again, and
// prints how long each save took to reach the screen: the median, the fastest and the slowest,
// and what reading the screen back costs, which every figure includes.
// Usage: tale_preview_latency TALE [SAVES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
// Last: Xlib's macros clash with names in the headers above.
#include "support/picture_preview.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tale::testing;
  if (argc < 2) {
    std::fprintf(stderr, "usage: tale_preview_latency TALE [SAVES]\n");
    return 2;
  }
  const int saves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  TempFolder folder;
  XServer server;
  if (server.display().empty()) {
    std::fprintf(stderr, "tale_preview_latency: Xvfb did not start\n");
    return 1;
  }
  PicturePreview preview(argv[1], folder.path(), server);
  if (!preview.open()) {
    std::fprintf(stderr, "tale_preview_latency: the picture is not shown\n");
    return 1;
  }
  std::vector<double> captures;
  for (int i = 0; i < 21; ++i) {
    const Clock::time_point start = Clock::now();
    preview.client().capture(preview.window());
    captures.push_back(millisecondsSince(start));
  }
  std::vector<double> latencies;
  for (int i = 0; i < saves; ++i) {
    const bool pink = i % 2 == 0;
    const Clock::time_point saved = Clock::now();
    preview.save(pink ? 12 : 3);
    if (!preview.waitForColour(pink ? compositePink : compositeSky, std::chrono::seconds(10))) {
      std::fprintf(stderr, "tale_preview_latency: save %d was not drawn\n", i + 1);
      return 1;
    }
    latencies.push_back(millisecondsSince(saved));
    // An author does not save twice within a moment: the next save comes to a resting preview.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  const auto [fastest, slowest] = std::minmax_element(latencies.begin(), latencies.end());
  std::printf("save to screen: median %.1f ms, fastest %.1f ms, slowest %.1f ms (%d saves)\n",
              median(latencies), *fastest, *slowest, saves);
  std::printf("reading the screen back: median %.1f ms\n", median(captures));
  return preview.end() == 0 ? 0 : 1;
}
