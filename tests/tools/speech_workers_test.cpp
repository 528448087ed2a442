#include "tools/speech_workers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/interruption.h"
#include "frontend/speech/wave_file.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace tale::tools {
namespace {

using frontend::speech::SpeechChoice;
using frontend::speech::SpokenSamples;

// A synthesiser whose state carries from one text to the next, as espeak-ng's does: a text's
// first sample counts the texts said before it in the process, its bytes follow. "fail" cannot
// be said, "die" kills its worker, and "interrupt" asks the parent to end and waits for it.
Result<SpokenSamples> rememberingSynthesis(const std::string& text, const SpeechChoice&) {
  static int16_t said = 0;  // NOLINT: the state under test
  if (text == "fail") return Failure{"no words for it"};
  if (text == "die") ::raise(SIGKILL);
  if (text == "interrupt") {
    ::kill(::getppid(), SIGTERM);
    for (;;) ::pause();
  }
  SpokenSamples spoken{22050, {said++}};
  spoken.samples.insert(spoken.samples.end(), text.begin(), text.end());
  return spoken;
}

constexpr frontend::speech::SpeechModule speech{.header = {.buildStamp = ""},
                                                .openVoice = nullptr,
                                                .listVoices = nullptr,
                                                .synthesise = rememberingSynthesis};

std::vector<SpeechFile> filesSaying(const std::vector<std::string>& texts) {
  std::vector<SpeechFile> files;
  files.reserve(texts.size());
  for (const std::string& text : texts) {
    files.push_back({std::to_string(files.size() + 1) + ".wav", text});
  }
  return files;
}

// Whether this process has a child left, ended or not.
bool childLeft() {
  return !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

TEST(SpeechWorkers, EachFileIsItsTextSaidOnItsOwnOnAnyNumberOfWorkers) {
  const std::vector<SpeechFile> files =
      filesSaying({"Once", "upon a time", "there was", "a kite", "", "that flew"});
  std::vector<std::string> first;
  for (unsigned workers : {1u, 2u, 8u}) {
    testing::TempFolder dir;
    auto staged = StagedFolder::open(dir.path() / "out");
    ASSERT_TRUE(staged);
    ASSERT_TRUE(writeSpeechFiles(**staged, files, speech, {}, workers));
    // Read in the staging folder, where the files stay until a commit.
    std::vector<std::string> written;
    for (const SpeechFile& file : files) {
      std::ifstream in((*staged)->path() / file.name, std::ios::binary);
      written.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every file was said from the same state: the one the first was said from.
    ASSERT_GE(written[0].size(), 46u);
    int16_t history = 0;
    std::memcpy(&history, written[0].data() + 44, sizeof history);
    for (size_t i = 0; i < files.size(); ++i) {
      SpokenSamples alone{22050, {history}};
      alone.samples.insert(alone.samples.end(), files[i].text.begin(), files[i].text.end());
      EXPECT_EQ(written[i], frontend::speech::waveFile(alone)) << files[i].name;
    }
    if (first.empty()) first = written;
    EXPECT_EQ(written, first) << workers << " workers";
    EXPECT_FALSE(childLeft());
  }
}

TEST(SpeechWorkers, TheEarliestFailureIsOneLineAndNoWorkerIsLeft) {
  struct Case {
    std::vector<std::string> texts;
    std::string ending;  // of the failure's line
  };
  const Case cases[] = {
      {{"a", "fail", "b"}, "2.wav': no words for it"},
      {{"a", "b", "die"}, "a speech worker was ended by signal 9"},
      {{"a", "fail", "die", "fail"}, "2.wav': no words for it"},
      {{"die", "fail"}, "a speech worker was ended by signal 9"},
  };
  for (const Case& c : cases) {
    for (unsigned workers : {1u, 3u}) {
      testing::TempFolder dir;
      auto staged = StagedFolder::open(dir.path() / "out");
      ASSERT_TRUE(staged);
      Result<void> said = writeSpeechFiles(**staged, filesSaying(c.texts), speech, {}, workers);
      ASSERT_FALSE(said) << c.ending;
      const std::string& line = said.error().message;
      EXPECT_TRUE(line.ends_with(c.ending)) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
      EXPECT_FALSE(childLeft());
    }
  }
}

TEST(SpeechWorkers, ASignalEndsEveryWorkerAndLeavesNothing) {
  testing::TempFolder dir;
  {
    const InterruptionGuard guard;
    auto staged = StagedFolder::open(dir.path() / "out");
    ASSERT_TRUE(staged);
    EXPECT_THROW(
        (void)writeSpeechFiles(**staged, filesSaying({"a", "interrupt", "b", "c"}), speech, {}, 2),
        Interrupted);
    EXPECT_FALSE(childLeft());
  }
  // A signalled run's staging folder goes in a process of its own, soon after.
  testing::waitUntil([&] { return std::filesystem::is_empty(dir.path()); });
  for (const auto& left : std::filesystem::recursive_directory_iterator(dir.path())) {
    ADD_FAILURE() << left.path() << " is left";
  }
}

}  // namespace
}  // namespace tale::tools
