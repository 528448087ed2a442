#include "frontend/speech/engines/dispatcher_voice.h"

#include <speech-dispatcher/libspeechd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace tale::frontend::speech {

namespace {

struct Closer {
  void operator()(SPDConnection* connection) const { spd_close(connection); }
};
using Connection = std::unique_ptr<SPDConnection, Closer>;
struct AddressFreer {
  void operator()(SPDConnectionAddress* address) const { SPDConnectionAddress__free(address); }
};

// The service's rate is -100 to 100 about its own default, which speaks some 180 words a
// minute: the words a minute are placed on that scale, each side of the default on its own.
constexpr int serviceDefaultRate = 180;
int serviceRate(int wordsPerMinute) {
  const int rate =
      wordsPerMinute >= serviceDefaultRate
          ? (wordsPerMinute - serviceDefaultRate) * 100 / (fastestRate - serviceDefaultRate)
          : (wordsPerMinute - serviceDefaultRate) * 100 / (serviceDefaultRate - slowestRate);
  return std::clamp(rate, -100, 100);
}

Result<Connection> connect() {
  // A service named by the user is theirs: it is asked, never started; otherwise the library
  // starts the desktop's own when none runs.
  const bool named = std::getenv("SPEECHD_ADDRESS") != nullptr;
  char* why = nullptr;
  // The address is resolved here and freed here: the library leaks the one it resolves itself
  // when it cannot connect.
  std::unique_ptr<SPDConnectionAddress, AddressFreer> address(spd_get_default_address(&why));
  Connection connection;
  if (address) {
    connection.reset(spd_open2("tale", "reading", nullptr, SPD_MODE_THREADED, address.get(),
                               named ? 0 : 1, &why));
  }
  if (!connection) {
    // The library's reason is "Error: WHY. Autospawn: ..."; its first sentence says it.
    std::string reason = why != nullptr ? why : "";
    std::free(why);  // NOLINT: the library's own allocation
    if (reason.starts_with("Error: ")) reason.erase(0, 7);
    reason = reason.substr(0, reason.find(". "));
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '.')) reason.pop_back();
    return Failure{"no speech service answers" + (reason.empty() ? "" : " (" + reason + ")")};
  }
  std::free(why);  // NOLINT: the library's own allocation
  return connection;
}

class DispatcherVoice final : public Voice {
 public:
  explicit DispatcherVoice(Connection connection) : connection_(std::move(connection)) {}
  ~DispatcherVoice() override { stop(); }

  Result<void> say(const std::string& text) override {
    spd_cancel(connection_.get());
    if (spd_say(connection_.get(), SPD_TEXT, text.c_str()) < 0) {
      return Failure{"the speech service went away"};
    }
    return {};
  }
  void stop() override { spd_cancel(connection_.get()); }
  std::string_view service() const override { return "speech-dispatcher"; }

 private:
  Connection connection_;
};

}  // namespace

Result<std::unique_ptr<Voice>> openDispatcherVoice(const SpeechChoice& choice) {
  Result<Connection> connection = connect();
  if (!connection) return connection.error();
  if (!choice.voice.empty() &&
      spd_set_synthesis_voice(connection->get(), choice.voice.c_str()) != 0) {
    return Failure{"the speech service has no voice '" + choice.voice +
                   "' (see tale --list-voices)"};
  }
  if (choice.wordsPerMinute)
    spd_set_voice_rate(connection->get(), serviceRate(*choice.wordsPerMinute));
  return std::unique_ptr<Voice>(std::make_unique<DispatcherVoice>(std::move(*connection)));
}

Result<std::vector<VoiceName>> dispatcherVoices() {
  Result<Connection> connection = connect();
  if (!connection) return connection.error();
  std::vector<VoiceName> names;
  SPDVoice** voices = spd_list_synthesis_voices(connection->get());
  for (SPDVoice** voice = voices; voice && *voice; ++voice) {
    names.push_back(
        {(*voice)->name ? (*voice)->name : "", (*voice)->language ? (*voice)->language : ""});
  }
  if (voices) free_spd_voices(voices);
  return names;
}

}  // namespace tale::frontend::speech
