// A pseudo-terminal whose far side a test plays: it types into the master and collects what
// the host draws, on a thread of its own so that the host's writes never block.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "support/wait_until.h"

namespace tale::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    resize(80, 24);
    reader_ = std::thread([this] {
      char buffer[4096];
      while (!stop_) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 10) <= 0) continue;
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::lock_guard lock(mutex_);
        output_.append(buffer, static_cast<size_t>(n));
      }
    });
  }
  ~PseudoTerminal() {
    hangUp();
    if (slave_ >= 0) close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The far side goes away, as when the terminal's window is closed.
  void hangUp() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  bool ok() const { return slave_ >= 0; }
  int slave() const { return slave_; }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // What was drawn since the last call: everything written to the terminal before this call,
  // however busy the machine. A mark written after it on the same terminal comes out behind
  // it, so the reading ends at the mark, not after a quiet moment that a loaded machine may
  // give in the middle of a frame.
  std::string take() {
    const std::string mark = "\x1b_tale-test-mark-" + std::to_string(++marks_) + "\x1b\\";
    if (master_ < 0 ||
        write(slave_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) {
      std::lock_guard lock(mutex_);
      return std::exchange(output_, {});
    }
    waitUntil([&] {
      std::lock_guard lock(mutex_);
      return output_.find(mark) != std::string::npos;
    });
    std::lock_guard lock(mutex_);
    const size_t at = output_.find(mark);
    if (at == std::string::npos) return std::exchange(output_, {});
    std::string out = output_.substr(0, at);
    output_.erase(0, at + mark.size());
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
  int marks_ = 0;
};

}  // namespace tale::testing
