// Reading aloud as a module: speech-dispatcher (the desktop's speech service) and espeak-ng,
// loaded only when a reading asks for speech, so that one that does not starts as fast as
// without it. A voice speaks in the background; the samples of a text are for files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/module.h"
#include "base/result.h"

namespace tale::frontend::speech {

inline constexpr char speechModuleName[] = "speech";

// The voice asked for; each left out is the speech service's own.
struct SpeechChoice {
  std::string voice;                  // --voice: a name that --list-voices gives
  std::optional<int> wordsPerMinute;  // --speech-rate
};

// The words a voice can take per minute; a rate outside is refused.
inline constexpr int slowestRate = 80;
inline constexpr int fastestRate = 450;

// A voice that speaks aloud, in the background of the reading.
class Voice {
 public:
  virtual ~Voice() = default;
  // Starts to say `text` (UTF-8), cutting short what it was saying. A failure (the service
  // went away) is one line; the voice says nothing more then.
  virtual Result<void> say(const std::string& text) = 0;
  // Cuts short what it is saying.
  virtual void stop() = 0;
  // Which service speaks: "speech-dispatcher" or "espeak-ng".
  virtual std::string_view service() const = 0;
};

struct VoiceName {
  std::string name;   // what --voice takes
  std::string about;  // the language or the voice's own name, for people
};

// Mono 16-bit samples, `rate` a second.
struct SpokenSamples {
  int rate = 0;
  std::vector<int16_t> samples;
};

struct SpeechModule {
  ModuleHeader header;
  // A voice of speech-dispatcher when it answers, else of espeak-ng playing on the sound
  // device; a failure is one line that says why neither can speak.
  Result<std::unique_ptr<Voice>> (*openVoice)(const SpeechChoice& choice);
  // The voices that openVoice would choose from.
  Result<std::vector<VoiceName>> (*listVoices)();
  // The samples of `text` said by espeak-ng; a failure is one line.
  Result<SpokenSamples> (*synthesise)(const std::string& text, const SpeechChoice& choice);
};

// The table of the speech module, loaded for this process; a failure is one line.
Result<const SpeechModule*> openSpeech();

}  // namespace tale::frontend::speech
