// How soon speech starts once a page is shown: the time from a page's words to the first
// audio sample, for each path that speaks them. espeak-ng is timed in memory (what a file
// export and the playback path both wait for); speech-dispatcher from the request to the
// service's word that it began to speak, when SPEECHD_ADDRESS names a running service
// (bench/speech_latency.sh starts one). Also a whole page's samples, the cost of a page's
// sound file in an export.
#include <benchmark/benchmark.h>
#include <speech-dispatcher/libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

#include "frontend/speech/engines/espeak_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace speech = tale::frontend::speech;

// A page of the bundled story, as it is said.
const std::string pageWords =
    "Every night she sat at that window and said goodnight to the Moon, and every night the "
    "Moon winked back at her. One evening the Moon did not wink. It hung low and pale over the "
    "meadow, and it looked, Moss thought, extraordinarily unhappy.";

void BM_SpeechEspeakFirstSample(benchmark::State& state) {
  for (auto _ : state) {
    const Clock::time_point asked = Clock::now();
    Clock::time_point first{};
    auto done = speech::synthesiseInPieces(
        pageWords, {}, [](int) {},
        [&](std::span<const int16_t> piece) {
          if (first == Clock::time_point{} && !piece.empty()) first = Clock::now();
        });
    if (!done) {
      state.SkipWithError(done.error().message.c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(first - asked).count());
  }
}
BENCHMARK(BM_SpeechEspeakFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SpeechEspeakWholePage(benchmark::State& state) {
  size_t samples = 0;
  for (auto _ : state) {
    auto spoken = speech::synthesiseWithEspeak(pageWords, {});
    if (!spoken) {
      state.SkipWithError(spoken.error().message.c_str());
      return;
    }
    samples = spoken->samples.size();
  }
  state.counters["seconds_of_speech"] = static_cast<double>(samples) / 22050.0;
}
BENCHMARK(BM_SpeechEspeakWholePage)->Unit(benchmark::kMillisecond);

// The service's events come on its own thread.
struct Began {
  std::mutex mutex;
  std::condition_variable changed;
  bool began = false;
};
void BM_SpeechDispatcherBegins(benchmark::State& state) {
  if (std::getenv("SPEECHD_ADDRESS") == nullptr) {
    state.SkipWithError("no SPEECHD_ADDRESS: run bench/speech_latency.sh");
    return;
  }
  char* why = nullptr;
  SPDConnection* connection =
      spd_open2("tale_bench", "latency", nullptr, SPD_MODE_THREADED, nullptr, 0, &why);
  std::free(why);
  if (connection == nullptr) {
    state.SkipWithError("the speech service does not answer");
    return;
  }
  static Began began;  // the library's callbacks carry no user data
  connection->callback_begin = [](size_t, size_t, SPDNotificationType) {
    std::lock_guard<std::mutex> held(began.mutex);
    began.began = true;
    began.changed.notify_all();
  };
  spd_set_notification_on(connection, SPD_BEGIN);
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> held(began.mutex);
      began.began = false;
    }
    const Clock::time_point asked = Clock::now();
    spd_say(connection, SPD_TEXT, pageWords.c_str());
    std::unique_lock<std::mutex> held(began.mutex);
    if (!began.changed.wait_for(held, std::chrono::seconds(10), [] { return began.began; })) {
      state.SkipWithError("the service never began to speak");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - asked).count());
    held.unlock();
    spd_cancel(connection);
  }
  spd_close(connection);
}
BENCHMARK(BM_SpeechDispatcherBegins)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
