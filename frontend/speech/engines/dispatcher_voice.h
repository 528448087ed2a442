// speech-dispatcher, the desktop's speech service, which screen-reader users have set up with
// their voice and rate: a voice that asks it to speak, and the voices it offers.
#pragma once

#include <memory>
#include <vector>

#include "base/result.h"
#include "frontend/speech/speech_module.h"

namespace tale::frontend::speech {

// A failure when no service answers.
Result<std::unique_ptr<Voice>> openDispatcherVoice(const SpeechChoice& choice);

Result<std::vector<VoiceName>> dispatcherVoices();

}  // namespace tale::frontend::speech
