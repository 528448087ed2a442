#include <utility>

#include "frontend/speech/speech_module.h"

namespace tale::frontend::speech {

Result<const SpeechModule*> openSpeech() {
  Result<Module> module = openModule(speechModuleName);
  if (!module) return module.error();
  // The module's file stays mapped once loaded (base/module.h), so its table outlives this.
  return &module->table<SpeechModule>();
}

}  // namespace tale::frontend::speech
