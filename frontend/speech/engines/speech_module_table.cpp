// The speech module's table: speech-dispatcher first, since a reader who relies on speech has
// set up its voice and rate there and it speaks without tale's own sound output, then
// espeak-ng on the sound device.
#include <memory>
#include <vector>

#include "base/module.h"
#include "build_stamp.h"
#include "frontend/speech/engines/dispatcher_voice.h"
#include "frontend/speech/engines/espeak_engine.h"
#include "frontend/speech/speech_module.h"

namespace tale::frontend::speech {

namespace {

Result<std::unique_ptr<Voice>> openVoice(const SpeechChoice& choice) {
  Result<std::unique_ptr<Voice>> service = openDispatcherVoice(choice);
  if (service) return service;
  Result<std::unique_ptr<Voice>> espeak = openEspeakVoice(choice);
  if (espeak) return espeak;
  return Failure{"speech is not available: " + service.error().message + ", and " +
                 espeak.error().message};
}

Result<std::vector<VoiceName>> listVoices() {
  Result<std::vector<VoiceName>> service = dispatcherVoices();
  if (service) return service;
  return espeakVoices();
}

constexpr SpeechModule table{
    .header = {.buildStamp = buildStamp},
    .openVoice = openVoice,
    .listVoices = listVoices,
    .synthesise = synthesiseWithEspeak,
};

}  // namespace

}  // namespace tale::frontend::speech

TALE_MODULE_TABLE(speech, tale::frontend::speech::table)
