#include "frontend/terminal/terminal_session.h"

#include <unistd.h>

#include "frontend/terminal/terminal_host.h"
#include "frontend/terminal/terminal_shelf.h"

namespace tale::frontend::terminal {

namespace {

class TerminalSession final : public FrontendSession {
 public:
  TerminalSession(const HostSettings& host, const TerminalLook& look) : host_(host), look_(look) {}

  std::unique_ptr<ReadingHost> makeHost(pc::Machine& machine, const std::string& title) override {
    HostSettings settings = host_;
    settings.title = title;
    return std::make_unique<TerminalHost>(machine, settings, look_);
  }
  std::unique_ptr<shelf::ShelfScreen> makeShelf(display::DisplayKind) override {
    return std::make_unique<TerminalShelf>(STDIN_FILENO, STDOUT_FILENO);
  }

 private:
  HostSettings host_;
  TerminalLook look_;
};

}  // namespace

bool terminalAvailable() {
  return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
}

std::unique_ptr<FrontendSession> startTerminal(const HostSettings& host, const TerminalLook& look) {
  return std::make_unique<TerminalSession>(host, look);
}

}  // namespace tale::frontend::terminal
