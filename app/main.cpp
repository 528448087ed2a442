// The `tale` command.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/run.h"
#include "base/exit_status.h"
#include "base/interruption.h"
#include "base/shown_text.h"

int main(int argc, char** argv) {
  // Whatever escapes the command (memory running out included) ends it with one line and
  // status 1, never with the runtime's abort.
  // SIGINT, SIGTERM and SIGHUP end the run where it can take back what it made; then the
  // process dies of the signal, as its parent expects.
  const tale::InterruptionGuard guard;
  // Messages name folders and files and quote their bytes: none of it reaches the terminal as
  // a control character.
  tale::ShownTextBuffer shownErrors(std::cerr.rdbuf());
  std::ostream err(&shownErrors);
  err.setf(std::ios::unitbuf);
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = tale::app::runCommand(args, std::cout, err);
    // A signal that came after the command's last look at it still ends the process by it.
    tale::throwIfInterrupted();
    return status;
  } catch (const tale::Interrupted& interrupted) {
    std::cout.flush();
    err.flush();
    tale::endBySignal(interrupted.signal);
  } catch (const std::bad_alloc&) {
    err << "tale: out of memory\n";
  } catch (const std::exception& failure) {
    err << "tale: " << failure.what() << "\n";
  } catch (...) {
    err << "tale: an unexpected failure\n";
  }
  return tale::exit_status::failed;
}
