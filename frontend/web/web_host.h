// The web front end: the screen on the page's canvas, the keys from its key events, time from
// its clock. It draws only when the screen changed, and sleeps in the page between keys and
// blinks. A change of machine or story, or the page going away, ends the run.
#pragma once

#include <optional>
#include <string>

#include "frontend/web/page.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "screen/screen_image.h"

namespace tale::frontend::web {

// Why a run ended from the page's side.
enum class RunEnd { program, restart, closed };

class WebHost : public pc::Host {
 public:
  WebHost(const pc::Machine& machine, Page& page);

  pc::Clock::time_point now() override { return page_.now(); }
  void beginKeyWait(pc::KeyWait kind) override;
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;

  // Draws the screen when it changed since the last frame.
  void present();
  RunEnd end() const { return end_; }

 private:
  // An event that ends the run throws ProgramExit, so that the program unwinds as at a DOS exit.
  void handle(const PageEvent& event, pc::KeyBuffer& keys);

  const pc::Machine& machine_;
  Page& page_;
  screen::ScreenOptions options_;
  screen::ScreenRenderer renderer_;
  screen::Image frame_;
  std::optional<uint64_t> shownGeneration_;
  std::string shownText_;
  RunEnd end_ = RunEnd::program;
};

}  // namespace tale::frontend::web
