#include "tools/speech_workers.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "base/interruption.h"
#include "frontend/speech/wave_file.h"

namespace tale::tools {

namespace {

// What one worker holds at most: espeak-ng's voice data and state, and one screen's samples
// with its WAV file (a screen of words is some 30 s, 1.3 MB at 22,050 16-bit samples a second).
constexpr uint64_t workerBytes = uint64_t{24} << 20;
constexpr uint64_t workersInFlightBytes = uint64_t{256} << 20;

Result<void> writeSpeech(const StagedFolder& folder, const SpeechFile& file,
                         const frontend::speech::SpeechModule& speech,
                         const frontend::speech::SpeechChoice& voice) {
  Result<frontend::speech::SpokenSamples> spoken = speech.synthesise(file.text, voice);
  if (!spoken) {
    return Failure{"cannot say '" + (folder.path() / file.name).string() +
                   "': " + spoken.error().message};
  }
  return folder.write(file.name, frontend::speech::waveFile(*spoken));
}

// A worker: says one file. Its failure goes to `report` as one line and as the status 1; it
// never returns, so that nothing of the parent's (the staging folder above all) is cleaned up
// twice.
[[noreturn]] void sayFile(const StagedFolder& folder, const SpeechFile& file,
                          const frontend::speech::SpeechModule& speech,
                          const frontend::speech::SpeechChoice& voice, int report) {
  // A signal ends a worker at once; the parent looks after what it leaves.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
      std::signal(signal, SIG_DFL);
    }
  }
  if (Result<void> written = writeSpeech(folder, file, speech, voice); !written) {
    const std::string& line = written.error().message;
    [[maybe_unused]] const ssize_t told = ::write(report, line.data(), line.size());
    ::_exit(1);
  }
  ::_exit(0);
}

struct Worker {
  size_t file = 0;  // its number in the files
  pid_t pid = -1;
  int report = -1;  // the read end of the worker's failure line
};

// What a worker that did not succeed told, or what its status says.
std::string failureOf(const Worker& worker, int status) {
  std::string told;
  char buffer[512];
  for (ssize_t got; (got = ::read(worker.report, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    told.append(buffer, static_cast<size_t>(got));
  }
  if (!told.empty()) return told;
  if (WIFSIGNALED(status)) {
    return "a speech worker was ended by signal " + std::to_string(WTERMSIG(status));
  }
  return "a speech worker failed";
}

// The workers at work; however the parent leaves (a throw included), those left are ended, so
// that none outlives it.
class WorkerGroup {
 public:
  WorkerGroup() = default;
  WorkerGroup(const WorkerGroup&) = delete;
  WorkerGroup& operator=(const WorkerGroup&) = delete;
  ~WorkerGroup() {
    for (const Worker& worker : running_) ::kill(worker.pid, SIGKILL);
    for (const Worker& worker : running_) {
      while (::waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      ::close(worker.report);
    }
  }

  size_t size() const { return running_.size(); }

  // A worker for `file`, or why there is none.
  Result<void> start(const StagedFolder& folder, const std::vector<SpeechFile>& files, size_t file,
                     const frontend::speech::SpeechModule& speech,
                     const frontend::speech::SpeechChoice& voice) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return cannotStart();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ends[0]);
      sayFile(folder, files[file], speech, voice, ends[1]);
    }
    ::close(ends[1]);
    if (pid < 0) {
      ::close(ends[0]);
      return cannotStart();
    }
    running_.push_back({file, pid, ends[0]});
    return {};
  }

  // Waits for one worker to end: its file and its failure, if it failed. A signal that came
  // is thrown (waitpid is not restarted after one). The export has no other children.
  std::pair<size_t, std::optional<std::string>> awaitOne() {
    for (;;) {
      throwIfInterrupted();
      int status = 0;
      const pid_t ended = ::waitpid(-1, &status, 0);
      if (ended < 0) {
        if (errno == EINTR) continue;
        const size_t file = running_.front().file;
        for (const Worker& lost : running_) ::close(lost.report);
        running_.clear();
        return {file, "lost the speech workers: " + std::string(std::strerror(errno))};
      }
      auto worker = std::ranges::find(running_, ended, &Worker::pid);
      if (worker == running_.end()) continue;
      const Worker done = *worker;
      running_.erase(worker);
      std::optional<std::string> failure;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure = failureOf(done, status);
      ::close(done.report);
      return {done.file, failure};
    }
  }

 private:
  static Failure cannotStart() {
    return Failure{std::string("cannot start a speech worker: ") + std::strerror(errno)};
  }

  std::vector<Worker> running_;
};

}  // namespace

unsigned speechWorkers(size_t files, unsigned cores) {
  const uint64_t fit = std::max<uint64_t>(workersInFlightBytes / workerBytes, 1);
  return static_cast<unsigned>(std::clamp<uint64_t>(std::min<uint64_t>(files, fit), 1, cores));
}

Result<void> writeSpeechFiles(const StagedFolder& folder, const std::vector<SpeechFile>& files,
                              const frontend::speech::SpeechModule& speech,
                              const frontend::speech::SpeechChoice& voice, unsigned workers) {
  // Each file is said by a worker of its own: espeak-ng's state after one text (its voice's
  // echo and phase) colours the next, so a text said on its own from the state the parent
  // holds is the one form that is the same bytes on any number of cores.
  WorkerGroup group;
  std::optional<std::pair<size_t, std::string>> earliest;
  auto note = [&](std::pair<size_t, std::optional<std::string>> ended) {
    if (ended.second && (!earliest || ended.first < earliest->first)) {
      earliest = {ended.first, std::move(*ended.second)};
    }
  };
  for (size_t file = 0; file < files.size() && !earliest; ++file) {
    while (group.size() >= std::max(workers, 1u)) note(group.awaitOne());
    if (earliest) break;
    if (Result<void> started = group.start(folder, files, file, speech, voice); !started) {
      earliest = {file, started.error().message};
    }
  }
  while (group.size() > 0) note(group.awaitOne());
  if (earliest) return Failure{earliest->second};
  return {};
}

}  // namespace tale::tools
