// The export's speech, said on every core. espeak-ng says one text at a time in a process, so
// the texts are shared out among child processes, each with its own copy of the synthesiser,
// each writing its sound files into the staging folder. A file's bytes are those of the text
// said on its own from the synthesiser's state in this process, on any number of cores.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "frontend/speech/speech_module.h"
#include "tools/staged_folder.h"

namespace tale::tools {

struct SpeechFile {
  std::string name;  // in the staging folder
  std::string text;  // what it says
};

// How many processes say `files` texts on `cores` cores: one a core, no more than there are
// texts, and no more than fit in the memory given to them.
unsigned speechWorkers(size_t files, unsigned cores);

// Says each text into its file, each in a child process of its own, `workers` at once. The first
// failure by the files' order, one line; a signal that came ends every worker and is thrown as
// Interrupted, so that the staging folder is taken back.
Result<void> writeSpeechFiles(const StagedFolder& folder, const std::vector<SpeechFile>& files,
                              const frontend::speech::SpeechModule& speech,
                              const frontend::speech::SpeechChoice& voice, unsigned workers);

}  // namespace tale::tools
