#include "frontend/speech/engines/espeak_engine.h"

#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace tale::frontend::speech {

namespace {

enum class Output { none, memory, playback };

// What a synthesis in memory hands its pieces to, through espeak-ng's user data.
struct Taker {
  const std::function<void(std::span<const int16_t>)>* take;
};

int takeSamples(short* wave, int count, espeak_EVENT* events) {
  if (wave == nullptr || count <= 0 || events == nullptr || events->user_data == nullptr) return 0;
  const auto* taker = static_cast<const Taker*>(events->user_data);
  (*taker->take)(std::span<const int16_t>(wave, static_cast<size_t>(count)));
  return 0;
}

// The library's one state, kept in the one form a caller last needed. espeak-ng holds its
// voice, rate and output for the process, so this stands for them, behind a lock.
class Engine {
 public:
  static Engine& instance() {
    static Engine engine;  // NOLINT: the library's own state is process-wide
    return engine;
  }

  std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }

  // Started for `output` with `choice`; the sample rate, or a one-line failure. Called with
  // the lock held.
  Result<int> start(Output output, const SpeechChoice& choice) {
    if (output_ != output) {
      if (output_ != Output::none) espeak_Terminate();
      output_ = Output::none;
      const int rate = espeak_Initialize(
          output == Output::memory ? AUDIO_OUTPUT_SYNCHRONOUS : AUDIO_OUTPUT_PLAYBACK, 0, nullptr,
          espeakINITIALIZE_DONT_EXIT);
      if (rate <= 0) return Failure{"espeak-ng cannot start (its voice data is missing)"};
      rate_ = rate;
      output_ = output;
      espeak_SetSynthCallback(takeSamples);
      voice_.clear();
    }
    const std::string voice = choice.voice.empty() ? "en" : choice.voice;
    if (voice != voice_) {
      if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
        return Failure{"espeak-ng has no voice '" + voice + "' (see tale --list-voices)"};
      }
      voice_ = voice;
    }
    espeak_SetParameter(espeakRATE, choice.wordsPerMinute.value_or(espeakRATE_NORMAL), 0);
    return rate_;
  }

 private:
  Engine() = default;
  std::mutex mutex_;
  Output output_ = Output::none;
  int rate_ = 0;
  std::string voice_;
};

// Whether a sound device is there to play on: a sound server's socket or an ALSA device. The
// library would otherwise fill the terminal with the sound system's complaints.
bool soundDeviceHere() {
  std::error_code ec;
  auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  if (named("PULSE_SERVER")) return true;
  if (const char* runtime = named("XDG_RUNTIME_DIR")) {
    const std::filesystem::path folder(runtime);
    if (std::filesystem::exists(folder / "pulse" / "native", ec) ||
        std::filesystem::exists(folder / "pipewire-0", ec)) {
      return true;
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    if (entry.path().filename().string().starts_with("pcm")) return true;
  }
  return false;
}

class EspeakVoice final : public Voice {
 public:
  explicit EspeakVoice(SpeechChoice choice) : choice_(std::move(choice)) {}
  ~EspeakVoice() override { stop(); }

  Result<void> say(const std::string& text) override {
    Engine& engine = Engine::instance();
    auto held = engine.lock();
    espeak_Cancel();
    Result<int> started = engine.start(Output::playback, choice_);
    if (!started) return started.error();
    if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     nullptr) != EE_OK) {
      return Failure{"espeak-ng stopped speaking"};
    }
    return {};
  }
  void stop() override {
    auto held = Engine::instance().lock();
    espeak_Cancel();
  }
  std::string_view service() const override { return "espeak-ng"; }

 private:
  SpeechChoice choice_;
};

}  // namespace

Result<void> synthesiseInPieces(const std::string& text, const SpeechChoice& choice,
                                const std::function<void(int rate)>& started,
                                const std::function<void(std::span<const int16_t>)>& take) {
  Engine& engine = Engine::instance();
  auto held = engine.lock();
  Result<int> rate = engine.start(Output::memory, choice);
  if (!rate) return rate.error();
  started(*rate);
  Taker taker{&take};
  if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                   &taker) != EE_OK) {
    return Failure{"espeak-ng could not say the text"};
  }
  return {};
}

Result<SpokenSamples> synthesiseWithEspeak(const std::string& text, const SpeechChoice& choice) {
  SpokenSamples spoken;
  Result<void> done = synthesiseInPieces(
      text, choice, [&](int rate) { spoken.rate = rate; },
      [&](std::span<const int16_t> piece) {
        spoken.samples.insert(spoken.samples.end(), piece.begin(), piece.end());
      });
  if (!done) return done.error();
  return spoken;
}

Result<std::unique_ptr<Voice>> openEspeakVoice(const SpeechChoice& choice) {
  if (!soundDeviceHere()) return Failure{"there is no sound device to play on"};
  Engine& engine = Engine::instance();
  {
    auto held = engine.lock();
    if (Result<int> started = engine.start(Output::playback, choice); !started) {
      return started.error();
    }
  }
  return std::unique_ptr<Voice>(std::make_unique<EspeakVoice>(choice));
}

Result<std::vector<VoiceName>> espeakVoices() {
  Engine& engine = Engine::instance();
  auto held = engine.lock();
  if (Result<int> started = engine.start(Output::memory, {}); !started) return started.error();
  std::vector<VoiceName> names;
  for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice; ++voice) {
    // The languages are a list of a priority byte, then a name, each ending in a NUL; the
    // first names the voice as espeak-ng takes it.
    const char* languages = (*voice)->languages;
    const std::string language =
        languages && *languages ? std::string(languages + 1) : std::string();
    if (!language.empty()) names.push_back({language, (*voice)->name ? (*voice)->name : ""});
  }
  return names;
}

}  // namespace tale::frontend::speech
