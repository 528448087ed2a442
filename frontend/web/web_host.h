// The web front end: the screen on the page's canvas, the keys from its key events, time from
// its clock. It draws only the rows that changed (a blinking cursor costs its own rows), and
// sleeps in the page between keys and blinks. A change of machine, a story opened, or the page
// going away, ends the run.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "frontend/web/page.h"
#include "frontend/web/picture_watch.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "screen/screen_image.h"
#include "screen/video_changes.h"

namespace tale::frontend::web {

// Why a run ended from the page's side.
enum class RunEnd { program, restart, closed };

// Asked when the page says something was opened: true when it is to be read instead, which
// ends the run; false when it was refused (the page was told why) and the reading goes on.
using OpenedCheck = std::function<bool()>;

class WebHost : public pc::Host {
 public:
  // `pictures`, when given, is the story source the machine reads through: the live region
  // then says which picture a page shows.
  WebHost(const pc::Machine& machine, Page& page, OpenedCheck opened = {},
          PictureWatch* pictures = nullptr);

  pc::Clock::time_point now() override { return page_.now(); }
  void beginKeyWait(pc::KeyWait kind) override;
  void waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) override;

  // Draws what of the screen changed since the last frame.
  void present();
  RunEnd end() const { return end_; }

 private:
  // An event that ends the run throws ProgramExit, so that the program unwinds as at a DOS exit.
  void handle(const PageEvent& event, pc::KeyBuffer& keys);

  const pc::Machine& machine_;
  Page& page_;
  OpenedCheck opened_;
  screen::ScreenOptions options_;
  screen::ScreenRenderer renderer_;
  screen::VideoChanges changes_;
  screen::Image frame_;
  std::string shownText_;
  PictureWatch* pictures_;
  RunEnd end_ = RunEnd::program;
};

}  // namespace tale::frontend::web
