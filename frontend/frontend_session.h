// One front end as a run of tale reads in it: the host that shows each story and the screen
// that shows a shelf, both where this front end shows things and as its settings say. A front
// end's row in the registry starts it (app/frontend_registry.h).
#pragma once

#include <memory>
#include <string>

#include "display/display_profile.h"
#include "frontend/reading_host.h"
#include "pc/machine.h"
#include "shelf/shelf_session.h"

namespace tale::frontend {

class FrontendSession {
 public:
  virtual ~FrontendSession() = default;
  // The host of a story titled `title` (UTF-8, may be empty) on `machine`. Throws
  // std::runtime_error with one line when it cannot be shown.
  virtual std::unique_ptr<ReadingHost> makeHost(pc::Machine& machine, const std::string& title) = 0;
  // The screen of a shelf, its banners drawn as `display` shows them. Throws
  // std::runtime_error with one line when it cannot be shown.
  virtual std::unique_ptr<shelf::ShelfScreen> makeShelf(display::DisplayKind display) = 0;
  // The banners of `shelf`, a screen of this session's, drawn as `display` shows them from now
  // on (the reader's answer to the monitor question); nothing where the shelf shows none.
  virtual void showShelfBannersAs(shelf::ShelfScreen& /*shelf*/, display::DisplayKind /*display*/) {
  }
};

}  // namespace tale::frontend
