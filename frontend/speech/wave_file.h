// Spoken samples as a WAV file: 16-bit mono PCM, which every player and sox read. A page's
// speech is a few hundred kilobytes; Ogg Opus would make it smaller but not a reading faster.
#pragma once

#include <string>

#include "frontend/speech/speech_module.h"

namespace tale::frontend::speech {

std::string waveFile(const SpokenSamples& spoken);

}  // namespace tale::frontend::speech
