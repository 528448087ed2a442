// The headless front end as a run of tale reads in it: its own settings, and the session that
// reads stories and shelves with the keys given and writes their screens out.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/result.h"
#include "frontend/frontend_session.h"
#include "frontend/host_settings.h"
#include "frontend/speech/speech_module.h"
#include "pc/key_buffer.h"

namespace tale::frontend {

struct HeadlessSettings {
  std::optional<std::deque<pc::KeyStroke>> keys;    // --keys: the keys to press, in order
  std::optional<std::filesystem::path> dumpFolder;  // --dump: where each key wait is written
  // --speak-to: where what each key wait says aloud is written
  std::optional<std::filesystem::path> speechFolder;
  speech::SpeechChoice voice;  // --voice and --speech-rate, for --speak-to's sound
  // Whether the command line asks for a headless reading by giving its keys or its files.
  bool given() const { return keys || dumpFolder || speechFolder; }
};

// The session; its dump and speech folders made, if they are missing. Where the speech module
// cannot say the words, one line on the host's notes says so and --speak-to writes them alone. A
// failure ("--dump: ...",
// "--speak-to: ...") when a folder cannot be made or written into; nothing it made is left then.
Result<std::unique_ptr<FrontendSession>> startHeadless(const HostSettings& host,
                                                       const HeadlessSettings& settings);

}  // namespace tale::frontend
