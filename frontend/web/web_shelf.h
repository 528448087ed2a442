// The shelf on the page: a grid of the stories, each its banner drawn on the machine chosen, its
// title and author, the picked one framed, as the window shows them. The keys are the shelf's
// own (arrows, Enter, letters); a tap or a click on a story opens it. Another machine draws the
// banners again; something else opened, if it is a story, leaves the shelf for it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "frontend/web/page.h"
#include "frontend/web/web_host.h"
#include "screen/screen_image.h"
#include "shelf/shelf_session.h"

namespace tale::frontend::web {

class WebShelf final : public shelf::ShelfScreen {
 public:
  WebShelf(Page& page, const shelf::ShelfScan& scan, OpenedCheck opened);

  void show(const shelf::ShelfView& view) override;
  std::optional<pc::KeyStroke> nextKey() override;
  std::optional<size_t> takePicked() override;
  void giveWayToStory() override;
  size_t columns() const override { return columns_; }

  // The page went away while the shelf was shown.
  bool closed() const { return closed_; }

 private:
  void drawBanners();

  Page& page_;
  const shelf::ShelfScan& scan_;
  OpenedCheck opened_;
  std::vector<screen::Image> banners_;
  pc::MachineKind bannersFor_ = pc::MachineKind::cga;
  screen::CompositeMode coloursFor_ = screen::CompositeMode::ntsc;
  bool shown_ = false;
  std::optional<size_t> picked_;
  size_t columns_ = 1;
  bool closed_ = false;
};

}  // namespace tale::frontend::web
