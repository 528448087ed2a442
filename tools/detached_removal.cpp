#include "tools/detached_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace tale::tools {

namespace fs = std::filesystem;

namespace {

// Below this many folders within folders the remover stops; what it leaves, the next run takes.
constexpr int deepest = 32;

// The remover runs in a copy of a process that may have other threads: it calls the system and
// nothing that allocates or takes a lock, until it ends.
struct LinuxDirent {
  ino64_t inode;
  off64_t next;
  unsigned short length;
  unsigned char type;
  char name[1];
};

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes everything the folder open as `folder` holds. Passes over the folder until one finds
// nothing more to remove: removing while reading may skip names on some file systems.
void removeContents(int folder, int depth) {
  alignas(LinuxDirent) std::array<char, 16384> buffer{};
  for (bool removed = true; removed;) {
    removed = false;
    if (::lseek(folder, 0, SEEK_SET) != 0) return;
    for (;;) {
      const long got = ::syscall(SYS_getdents64, folder, buffer.data(), buffer.size());
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const LinuxDirent*>(buffer.data() + at);
        at += entry->length;
        const char* name = entry->name;
        if (isDotOrDotDot(name)) continue;
        if (entry->type != DT_DIR && ::unlinkat(folder, name, 0) == 0) {
          removed = true;
          continue;
        }
        if ((entry->type != DT_DIR && errno != EISDIR) || depth >= deepest) continue;
        const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) continue;
        removeContents(inner, depth + 1);
        ::close(inner);
        if (::unlinkat(folder, name, AT_REMOVEDIR) == 0) removed = true;
      }
    }
  }
}

// In the remover: no signal of the run's is looked after, none is held off.
void defaultSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Every descriptor but `keep` closed: no terminal, pipe or other lock of the run stays held.
void closeAllBut(int keep) {
  if (keep > 0) ::close_range(0, static_cast<unsigned>(keep) - 1, 0);
  ::close_range(static_cast<unsigned>(keep) + 1, ~0U, 0);
}

[[noreturn]] void removeFolder(int descriptor, const char* path, const char* const* thenEmpty,
                               size_t count) {
  removeContents(descriptor, 0);
  if (::rmdir(path) == 0) {
    // Only an empty folder goes, and no link is followed; the first that stays keeps those above.
    for (size_t i = 0; i < count && ::rmdir(thenEmpty[i]) == 0; ++i) {
    }
  }
  ::_exit(0);
}

}  // namespace

bool removeDetached(int descriptor, const fs::path& path, const std::vector<fs::path>& thenEmpty) {
  // The names the remover needs, made before it is: after the copy nothing is allocated.
  std::vector<const char*> names;
  names.reserve(thenEmpty.size());
  for (const fs::path& folder : thenEmpty) names.push_back(folder.c_str());
  const pid_t between = ::fork();
  if (between < 0) return false;
  if (between == 0) {
    // A session of its own, so that a terminal's next Ctrl+C or hang-up is not the remover's;
    // and a child of its own, which init takes on when `between` ends at once, so that no
    // process of ours waits for it or keeps it as a zombie.
    // Its descriptors closed before the remover is made, so that when the run learns it is made
    // no pipe or lock of the run's is held any more.
    ::setsid();
    defaultSignals();
    closeAllBut(descriptor);
    const pid_t remover = ::fork();
    if (remover != 0) ::_exit(remover < 0 ? 1 : 0);
    removeFolder(descriptor, path.c_str(), names.data(), names.size());
  }
  int status = 0;
  while (::waitpid(between, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tale::tools
