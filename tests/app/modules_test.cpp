// The real tale binary and its modules: a reading that needs no window and no archive maps
// none of their libraries, and a module that is missing, broken or from another build is one
// line naming it: status 2 where the window was asked for, the terminal where it was only
// hoped for, status 1 for a story in an archive.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pseudo_terminal.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/zip_file.h"

namespace tale {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The libraries that only the window and the archive reader need, and those that only the
// terminal's picture does.
constexpr const char* windowAndArchiveLibraries[] = {"libSDL2", "libX11", "tale-window.so",
                                                     "libarchive", "tale-archive.so"};
constexpr const char* terminalLibraries[] = {"libchafa", "libglib", "tale-chafa.so"};
// Those that only `tale edit`'s server needs.
constexpr const char* editorLibraries[] = {"libcpp-httplib", "libssl", "libcrypto", "tale-edit.so"};

void writeStory(const testing::TempFolder& folder) {
  // The length is given because the text holds zero bytes, at which a plain literal would be cut.
  // The three names with their zeros are 19 bytes; the 20th is the literal's own terminator.
  folder.write("story/credits", std::string("Moon\0Nobody\0Tested\0", 20));
  // There is no zero byte in here, so the literal needs no length.
  folder.write("story/banner", "\xF6\x50\x44\x30\x20\xF4\x0C\x50\x44\xFF");
  folder.write("story/story", "A page of text.\r");
}

struct Ran {
  // Stays -1 when the command did not exit by itself, for instance when a signal ended it.
  int status = -1;
  std::string output;  // standard output and error
};

// Runs `command` through the shell with no input and gathers both output streams in the file "out"
// of `folder`, which each run overwrites. The command must quote its own paths.
Ran run(const std::string& command, const testing::TempFolder& folder) {
  const fs::path out = folder / "out";
  const int raw = std::system((command + " >'" + out.string() + "' 2>&1 </dev/null").c_str());
  std::ifstream in(out);
  // std::system() gives a wait status, not an exit status: it has to be unpacked before it can be
  // compared with 1 or 2.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
          std::string(std::istreambuf_iterator<char>(in), {})};
}

// tale copied into a folder of its own with its modules, but for those named in `replaced`:
// each of those is the file given, or none.
fs::path taleAlone(const testing::TempFolder& folder,
                   const std::map<std::string, std::optional<fs::path>>& replaced) {
  fs::create_directories(folder / "bin");
  const fs::path binary = folder / "bin" / "tale";
  fs::copy_file(TALE_BINARY, binary);
  for (const auto& entry : fs::directory_iterator(fs::path(TALE_BINARY).parent_path())) {
    const std::string name = entry.path().filename().string();
    // Modules named in `replaced` are left out here, as copy_file() throws when its target already
    // exists and the loop below may put another file under that name.
    if (name.starts_with("tale-") && name.ends_with(".so") && !replaced.contains(name)) {
      fs::copy_file(entry.path(), folder / "bin" / name);
    }
  }
  for (const auto& [name, file] : replaced) {
    // The file given takes the module's name, whatever it was called before; with std::nullopt the
    // module is simply absent.
    if (file) fs::copy_file(*file, folder / "bin" / name);
  }
  return binary;
}

TEST(Modules, AHeadlessReadingMapsNoneOfTheModulesLibraries) {
  testing::TempFolder folder;
  writeStory(folder);
  const std::string command =
      "DISPLAY=:9999 LD_DEBUG=files LD_DEBUG_OUTPUT='" + (folder / "ld").string() + "' '" +
      TALE_BINARY + "' --frontend headless --keys n '" + (folder / "story").string() + "'";
  Ran ran = run(command, folder);
  ASSERT_EQ(ran.status, 0) << ran.output;
  std::string loaded;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    if (entry.path().filename().string().starts_with("ld."))
      loaded += folder.read(entry.path().filename().string());
  }
  ASSERT_NE(loaded.find("file="), std::string::npos) << "the loader told nothing";
  for (const char* library : windowAndArchiveLibraries) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library;
  }
  for (const char* library : terminalLibraries) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library;
  }
  for (const char* library : editorLibraries) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library;
  }
}

// tale on a terminal of its own, ended by Ctrl+C once it waits for a key; what it drew and
// the libraries it had mapped meanwhile.
struct TerminalRun {
  int status = -1;
  std::string drawn;
  std::string maps;
};

TerminalRun readInTerminal(const fs::path& binary, const std::vector<std::string>& words,
                           const std::string& display) {
  testing::PseudoTerminal pty;
  EXPECT_TRUE(pty.ok());
  // Made before the fork: the pty's reader thread may hold the allocator's lock at that
  // moment, and the child must then allocate nothing before its exec.
  std::vector<std::string> environment = {"DISPLAY=" + display, "TERM=xterm-256color"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    if (!variable.starts_with("DISPLAY=") && !variable.starts_with("TERM=")) {
      environment.emplace_back(variable);
    }
  }
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(pty.slave(), TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) dup2(pty.slave(), fd);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  TerminalRun result;
  // The monitor's question is the first key wait.
  int status = 0;
  bool ended = false;
  testing::waitUntil([&] {
    result.drawn += pty.take();
    ended = waitpid(pid, &status, WNOHANG) == pid;
    return ended || result.drawn.find("RGB") != std::string::npos;
  });
  // What it wrote before it ended.
  if (ended) result.drawn += pty.take();
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  result.maps.assign(std::istreambuf_iterator<char>(maps), {});
  if (!ended) pty.type("\x03");
  if (!ended) {
    testing::waitUntil([&] { return (ended = waitpid(pid, &status, WNOHANG) == pid); });
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST(Modules, ATerminalReadingMapsNeitherTheWindowsNorTheArchivesLibraries) {
  testing::TempFolder folder;
  writeStory(folder);
  TerminalRun ran =
      readInTerminal(TALE_BINARY, {"--frontend", "terminal", (folder / "story").string()}, ":9999");
  // Shows that the map was really read from a running process; an empty one would pass the checks
  // below.
  ASSERT_NE(ran.maps.find("libc.so"), std::string::npos) << ran.drawn;
  for (const char* library : windowAndArchiveLibraries) {
    EXPECT_EQ(ran.maps.find(library), std::string::npos) << library;
  }
  // 128 + 2, the status for Ctrl+C: tale was still running when the key was typed.
  EXPECT_EQ(ran.status, 130);
}

TEST(Modules, WithoutItsModuleTheAutomaticChoiceReadsInTheTerminal) {
  testing::TempFolder folder;
  writeStory(folder);
  const fs::path binary = taleAlone(folder, {{"tale-window.so", std::nullopt}});
  // No --frontend is given, so the choice is tale's own, and a missing window module costs a
  // message but not the reading.
  TerminalRun ran = readInTerminal(binary, {(folder / "story").string()}, ":0");
  EXPECT_NE(ran.drawn.find("the window module is missing: no " +
                           (folder / "bin" / "tale-window.so").string()),
            std::string::npos)
      << ran.drawn;
  EXPECT_NE(ran.drawn.find("; reading in the terminal instead"), std::string::npos) << ran.drawn;
  EXPECT_EQ(ran.status, 130);
}

TEST(Modules, AWindowAskedForWithoutAGoodModuleIsOneLineAndStatusTwo) {
  testing::TempFolder folder;
  writeStory(folder);
  const fs::path notAModule = folder.write("not-a-module", "text");
  const struct {
    std::optional<fs::path> module;
    std::string said;
  } cases[] = {
      {std::nullopt, "the window module is missing: no "},
      {fs::path(TALE_FOREIGN_MODULE),
       "comes from another build of tale (tale 0.0.1, another compiler, not tale "},
      {notAModule, "cannot load the window module "},
      {fs::path(TALE_MODULE_WITHOUT_ITS_LIBRARY),
       "the window module needs the library libtale-absent.so.0, which is not installed "
       "(install the packages tale recommends)"},
  };
  for (const auto& c : cases) {
    testing::TempFolder alone;
    const fs::path binary = taleAlone(alone, {{"tale-window.so", c.module}});
    Ran ran = run("DISPLAY=:0 '" + binary.string() + "' --frontend window '" +
                      (folder / "story").string() + "'",
                  alone);
    EXPECT_EQ(ran.status, 2) << ran.output;
    EXPECT_NE(ran.output.find("tale: --frontend window: "), std::string::npos) << ran.output;
    EXPECT_NE(ran.output.find(c.said), std::string::npos) << ran.output;
    EXPECT_EQ(std::count(ran.output.begin(), ran.output.end(), '\n'), 1) << ran.output;
  }
}

}  // namespace
}  // namespace tale

namespace tale {
namespace {

TEST(Modules, AnArchiveWithoutItsModuleIsOneLineAndStatusOne) {
  testing::TempFolder folder;
  testing::writeZip(folder / "story.zip", {{"credits", std::string("Moon\0Nobody\0Tested\0", 20)},
                                           {"banner", "\xF6\x50\x44\x30\x20\xF4\x0C\x50\x44\xFF"},
                                           {"story", "A page of text.\r"}});
  const std::string read =
      "' --frontend headless --keys n '" + (folder / "story.zip").string() + "'";
  Ran withModule = run("'" + std::string(TALE_BINARY) + read, folder);
  EXPECT_EQ(withModule.status, 0) << withModule.output;
  testing::TempFolder alone;
  const fs::path binary = taleAlone(alone, {{"tale-archive.so", std::nullopt}});
  Ran without = run("'" + binary.string() + read, alone);
  EXPECT_EQ(without.status, 1) << without.output;
  EXPECT_EQ(without.output, "tale: cannot read '" + (folder / "story.zip").string() +
                                "': the archive module is missing: no " +
                                (alone / "bin" / "tale-archive.so").string() + " nor " +
                                (alone / "lib" / "tale" / "tale-archive.so").string() + "\n");

  // A module of this very build, compiled with the standard library in another mode, would
  // share types of another layout: its stamp tells it apart.
  testing::TempFolder otherMode;
  const fs::path withOther =
      taleAlone(otherMode, {{"tale-archive.so", fs::path(TALE_OTHER_MODE_MODULE)}});
  Ran refused = run("'" + withOther.string() + read, otherMode);
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("comes from another build of tale ("), std::string::npos)
      << refused.output;
  // The module's stamp, before the binary's, names the mode.
  EXPECT_LT(refused.output.find("libstdc++ debug mode"), refused.output.find(", not tale "))
      << refused.output;
  EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
}

}  // namespace
}  // namespace tale

namespace tale {
namespace {

TEST(Modules, ATerminalReadingWithoutThePicturesModuleIsOneLineAndStatusOne) {
  testing::TempFolder folder;
  writeStory(folder);
  testing::TempFolder alone;
  const fs::path binary = taleAlone(alone, {{"tale-chafa.so", std::nullopt}});
  TerminalRun ran =
      readInTerminal(binary, {"--frontend", "terminal", (folder / "story").string()}, ":9999");
  EXPECT_NE(ran.drawn.find("tale: the chafa module is missing: no " +
                           (alone / "bin" / "tale-chafa.so").string()),
            std::string::npos)
      << ran.drawn;
  // tale gives up by itself here; had it waited for a key and been ended by Ctrl+C, the status
  // would be 130.
  EXPECT_EQ(ran.status, 1);
}

}  // namespace
}  // namespace tale
