/*
 * Collects a folder's changes in an inotify queue: wait() sleeps until something is queued,
 * changed() empties the queue, and settle() repeats both until the folder goes quiet. What the
 * events say is not looked at.
 */
#include "app/source_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/system_words.h"

namespace tale::app {

Result<std::unique_ptr<SourceWatch>> SourceWatch::open(const std::filesystem::path& folder) {
  // Nonblocking, so that the read loop in changed() ends on an empty queue rather than waiting.
  FileDescriptor fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd) return Failure{std::string("cannot watch for changes: ") + systemWords(errno)};
  // Editors save by writing in place, or by writing another file and renaming it over this one.
  constexpr uint32_t events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
  if (::inotify_add_watch(fd.get(), folder.c_str(), events) < 0) {
    return Failure{"cannot watch '" + folder.string() + "' for changes: " + systemWords(errno)};
  }
  return std::unique_ptr<SourceWatch>(new SourceWatch(std::move(fd)));
}

bool SourceWatch::changed() {
  bool any = false;
  alignas(inotify_event) std::array<char, 4096> events{};
  while (::read(fd_.get(), events.data(), events.size()) > 0) any = true;
  return any;
}

void SourceWatch::wait(std::chrono::milliseconds limit) {
  pollfd fd{fd_.get(), POLLIN, 0};
  ::poll(&fd, 1, static_cast<int>(limit.count()));
}

void SourceWatch::settle(std::chrono::milliseconds quiet) {
  pollfd fd{fd_.get(), POLLIN, 0};
  // changed() has to empty the queue each round, or poll would return at once; each change starts
  // the quiet time anew.
  while (::poll(&fd, 1, static_cast<int>(quiet.count())) > 0 && changed()) {
  }
}

}  // namespace tale::app
