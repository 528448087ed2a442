// `tale edit SRC`: the picture editor in the browser, on the pictures of a source folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <system_error>

#include "base/exit_status.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/diagnostic.h"
#include "tools/editor/edit_server.h"
#include "tools/web_page_files.h"

namespace tale::tools {

namespace {

// The help text handed to parseArguments below. It states behaviour that lives in other code, such
// as the 90 seconds of PageWatch, the file names of fileRight and the NAME.txt~ of keptName, so a
// change there needs the same change here.
constexpr const char* manual =
    "NAME\n"
    "    tale edit - draw a story's pictures in the browser\n"
    "\n"
    "SYNOPSIS\n"
    "    tale edit SRC\n"
    "\n"
    "DESCRIPTION\n"
    "    Opens the picture editor in the browser on the pictures of the source folder SRC:\n"
    "    draw polylines, rectangles, ellipses and fills with the mouse on the reader's own\n"
    "    drawing of each display, with the picture's text form beside it, its bytes counted\n"
    "    and its faults marked as tale pic asm finds them; save to write NAME.txt in SRC.\n"
    "\n"
    "    tale edit serves the page and SRC's pictures on 127.0.0.1 at a free port, under an\n"
    "    address with a random token, and opens it with xdg-open; when standard output is not\n"
    "    a terminal, or there is no xdg-open, it prints the address instead. It answers no\n"
    "    request without the token or made by another name than 127.0.0.1 or localhost, and\n"
    "    reads and saves only SRC's picture text files (banner.txt and NAME.txt; credits.txt\n"
    "    it reads for the title screen), never a link or a name with a folder in it. Each save\n"
    "    is written to a temporary file in SRC and renamed over the picture's file once it is\n"
    "    on the disk; the version before it is kept as NAME.txt~.\n"
    "\n"
    "    It ends when the last of its pages is closed (or has not been heard from for 90\n"
    "    seconds), or at Ctrl+C. The page also works on its own: editor.html beside\n"
    "    tale-editor.js, as scripts/web.sh builds it, opens and saves pictures as files of\n"
    "    your own.\n";

const Usage usage{"tale edit", "tale edit --help"};

// The address in the browser, by xdg-open, when there is one; false when it cannot be started.
bool openInBrowser(const std::string& address) {
  // The file actions apply to the child alone: this process keeps its own output and error, on
  // which the address or the notice is still to be written.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser's own messages would mix with the command's.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The argument list needs writable characters, hence the two local copies. The address goes as
  // one argument with no shell between, so nothing in it needs quoting.
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // The program is looked up in PATH. The call returns an error number instead of setting errno,
  // and when that is not zero there is no child to wait for.
  const int failed = posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  // xdg-open hands the address to the browser and ends.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that was ended by a signal or gave a status other than zero counts as not opened, so
  // the caller falls back to printing the address.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Looks for the page by its file name among the files built in; an empty list gives false.
bool hasEditorPage() {
  const auto page = webPageFiles();
  return std::any_of(page.begin(), page.end(),
                     [](const story::FileView& file) { return file.name == "editor.html"; });
}

}  // namespace

// Arguments, folder and page are checked in that order, and each failure returns before the server
// is started.
int runEditCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App cli("tale edit", "tale edit");
  std::string folder;
  cli.add_option("SRC", folder, "the source folder");
  if (auto done = parseArguments(cli, args, usage, manual, out, err)) return *done;
  // SRC is not marked as required for the parser, so a missing one arrives here as an empty
  // string.
  if (folder.empty()) return badUsage(err, usage, "no source folder given");
  // With an error code passed in, the file system calls report a failure as false instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    err << "tale edit: cannot read '" << shownText(folder)
        << "': " << (std::filesystem::exists(folder, ec) ? "it is not a folder" : "no such folder")
        << "\n";
    return exit_status::refused;
  }
  if (!hasEditorPage()) {
    err << "tale edit: this tale carries no editor page (scripts/web.sh builds one; a build "
           "configured with TALE_WEB_PAGE carries it)\n";
    return exit_status::failed;
  }
  editor::EditServerSettings settings;
  settings.folder = folder;
  settings.page = webPageFiles();
  // The callback holds folder, out and err by reference, which works because serveEditor is called
  // while this function's locals are still alive.
  settings.listening = [&](const std::string& address) {
    // The terminal test comes first, so with output going to a pipe or a file no browser is
    // started and the address is printed.
    if (::isatty(STDOUT_FILENO) && openInBrowser(address)) {
      err << "tale edit: editing the pictures of '" << shownText(folder)
          << "' in the browser; close the page or press Ctrl+C to end\n";
      return;
    }
    // The flush matters: whoever reads the address through a pipe needs it while the server is
    // still running.
    out << address << std::endl;
  };
  return editor::serveEditor(settings, err);
}

}  // namespace tale::tools
