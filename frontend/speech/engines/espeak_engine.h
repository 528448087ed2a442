// espeak-ng, the speech synthesiser that speech-dispatcher itself most often speaks with, used
// directly: a text's samples in memory (for files and for the latency benchmark), and a voice
// that plays on the sound device where no speech service answers. The library keeps one state
// for its process, so one engine stands for it, taken in turn by whoever uses it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "frontend/speech/speech_module.h"

namespace tale::frontend::speech {

// Gives `text`'s samples to `take` as they are made, a piece at a time; the sample rate is
// given first. A failure is one line (espeak-ng's data missing, no such voice).
Result<void> synthesiseInPieces(const std::string& text, const SpeechChoice& choice,
                                const std::function<void(int rate)>& started,
                                const std::function<void(std::span<const int16_t>)>& take);

Result<SpokenSamples> synthesiseWithEspeak(const std::string& text, const SpeechChoice& choice);

// A voice that plays on the sound device; a failure when there is none, or espeak-ng cannot
// start.
Result<std::unique_ptr<Voice>> openEspeakVoice(const SpeechChoice& choice);

Result<std::vector<VoiceName>> espeakVoices();

}  // namespace tale::frontend::speech
