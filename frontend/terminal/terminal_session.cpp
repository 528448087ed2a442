#include "frontend/terminal/terminal_session.h"

#include <unistd.h>

#include "frontend/terminal/terminal_host.h"
#include "frontend/terminal/terminal_shelf.h"

namespace tale::frontend::terminal {

namespace {

class TerminalSession final : public FrontendSession {
 public:
  TerminalSession(const HostSettings& host, const TerminalLook& look) : host_(host), look_(look) {}
  // Why the picture was drawn otherwise than asked, once, when the terminal is the shell's
  // again: a note on the alternate screen would be gone with it.
  ~TerminalSession() override {
    if (!fellBack_.empty() && host_.notes != nullptr) *host_.notes << "tale: " << fellBack_ << "\n";
  }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  std::unique_ptr<ReadingHost> makeHost(pc::Machine& machine, const std::string& title) override {
    HostSettings settings = host_;
    settings.title = title;
    // The stories after the first are drawn as it was, without asking the terminal again.
    return std::make_unique<TerminalHost>(machine, settings, look_, [this](const std::string& why) {
      fellBack_ = why;
      look_.graphics = GraphicsChoice::blocks;
    });
  }
  std::unique_ptr<shelf::ShelfScreen> makeShelf(display::DisplayKind) override {
    return std::make_unique<TerminalShelf>(STDIN_FILENO, STDOUT_FILENO);
  }

 private:
  HostSettings host_;
  TerminalLook look_;
  std::string fellBack_;
};

}  // namespace

bool terminalAvailable() {
  return terminalMissing().empty();
}

std::string terminalMissing() {
  const bool input = ::isatty(STDIN_FILENO) != 0;
  const bool output = ::isatty(STDOUT_FILENO) != 0;
  if (!input && !output) return "neither standard input nor standard output is a terminal";
  if (!input) return "standard input is not a terminal";
  if (!output) return "standard output is not a terminal";
  return {};
}

std::unique_ptr<FrontendSession> startTerminal(const HostSettings& host, const TerminalLook& look) {
  return std::make_unique<TerminalSession>(host, look);
}

}  // namespace tale::frontend::terminal
