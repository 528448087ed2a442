#include "frontend/headless/headless_session.h"

#include <system_error>

#include "frontend/headless/headless_host.h"
#include "frontend/headless/headless_shelf.h"
#include "story/file_io.h"
#include "story/output_folders.h"

namespace tale::frontend {

namespace {

namespace fs = std::filesystem;

// A folder that `option` writes into must be a folder we can write into; it is made if it does
// not exist, and what was made for it is taken back if it cannot be written.
Result<void> prepareFolder(const std::string& option, const fs::path& folder) {
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
    return Failure{option + ": '" + folder.string() + "' is not a folder"};
  }
  Result<story::MadeFolders> made = story::makeFolders(folder);
  if (!made) return Failure{option + ": " + made.error().message};
  if (!story::checkWritableFolder(folder)) {
    story::removeMadeFolders(*made);
    return Failure{option + ": cannot write into '" + folder.string() + "'"};
  }
  return {};
}

// The speech module that says --speak-to's words, when it can: it is tried on an empty text, so
// that a voice it does not have is told once, at the start.
const speech::SpeechModule* speechFor(const HostSettings& host, const HeadlessSettings& settings) {
  if (!settings.speechFolder) return nullptr;
  Result<const speech::SpeechModule*> module = speech::openSpeech();
  Result<speech::SpokenSamples> tried = module ? (*module)->synthesise("", settings.voice)
                                               : Result<speech::SpokenSamples>(module.error());
  if (tried) return *module;
  if (host.notes) {
    *host.notes << "tale: --speak-to: the words without their sound: " << tried.error().message
                << "\n";
  }
  return nullptr;
}

// One script for the whole run: the shelf and every story read from it press its keys in turn.
class HeadlessSession final : public FrontendSession {
 public:
  HeadlessSession(const HostSettings& host, const HeadlessSettings& settings)
      : screen_(host.screen),
        script_{settings.keys.value_or(std::deque<pc::KeyStroke>{}), settings.dumpFolder,
                settings.speechFolder, speechFor(host, settings), settings.voice} {}

  std::unique_ptr<ReadingHost> makeHost(pc::Machine& machine, const std::string&) override {
    return std::make_unique<HeadlessHost>(machine, script_, screen_);
  }
  std::unique_ptr<shelf::ShelfScreen> makeShelf(display::DisplayKind) override {
    return std::make_unique<HeadlessShelf>(script_);
  }

 private:
  screen::ScreenOptions screen_;
  HeadlessScript script_;
};

}  // namespace

Result<std::unique_ptr<FrontendSession>> startHeadless(const HostSettings& host,
                                                       const HeadlessSettings& settings) {
  if (settings.dumpFolder) {
    if (Result<void> prepared = prepareFolder("--dump", *settings.dumpFolder); !prepared) {
      return prepared.error();
    }
  }
  if (settings.speechFolder) {
    if (Result<void> prepared = prepareFolder("--speak-to", *settings.speechFolder); !prepared) {
      return prepared.error();
    }
  }
  return std::unique_ptr<FrontendSession>(std::make_unique<HeadlessSession>(host, settings));
}

}  // namespace tale::frontend
