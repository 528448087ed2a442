/*
 * Shows the scanned stories as a grid of banner tiles and turns page events into key strokes or a
 * picked story. show() lays the tiles out only while shown_ is false and otherwise just moves the
 * pick; nextKey() then blocks until an event matters. Its empty result has several causes:
 * closed() tells of the page going away, takePicked() of a tap, and a changed display is left for
 * the next show(). The scan is held by reference, so it must outlive this object.
 */
#include "frontend/web/web_shelf.h"

#include "frontend/web/dom_keys.h"
#include "shelf/shelf_banner.h"

namespace tale::frontend::web {

WebShelf::WebShelf(Page& page, const shelf::ShelfScan& scan, OpenedCheck opened)
    : page_(page), scan_(scan), opened_(std::move(opened)) {}

void WebShelf::drawBanners() {
  bannersFor_ = page_.machine();
  coloursFor_ = page_.screenOptions().composite;
  const display::DisplayKind display = bannersFor_ == pc::MachineKind::pcjr
                                           ? display::DisplayKind::pcjr
                                           : display::DisplayKind::composite;
  banners_.clear();
  for (const shelf::ShelfEntry& entry : scan_.entries) {
    banners_.push_back(shelf::shelfBanner(entry, display, coloursFor_));
  }
}

void WebShelf::show(const shelf::ShelfView& view) {
  if (!shown_) {
    // Banners are kept while a story hides the shelf, so coming back redraws them only if the
    // machine or the composite colours changed meanwhile.
    if (banners_.empty() || bannersFor_ != page_.machine() ||
        coloursFor_ != page_.screenOptions().composite) {
      drawBanners();
    }
    std::vector<ShelfTile> tiles;
    for (size_t i = 0; i < scan_.entries.size(); ++i) {
      tiles.push_back({&banners_[i], scan_.entries[i].title, scan_.entries[i].author});
    }
    page_.showShelf(view.heading, tiles);
    shown_ = true;
  }
  page_.pickOnShelf(view.selected);
}

std::optional<pc::KeyStroke> WebShelf::nextKey() {
  for (;;) {
    std::optional<PageEvent> event = page_.waitForEvent(pc::Clock::time_point::max());
    if (!event || event->kind == PageEventKind::closed) {
      closed_ = true;
      return std::nullopt;
    }
    switch (event->kind) {
      case PageEventKind::key: {
        const PageKey& key = event->key;
        if (auto stroke = keyStrokeForDomKey({key.code, key.key, key.held, key.numLock})) {
          // Read again at each accepted key, so that columns() matches the grid as it was laid out
          // when the key came.
          columns_ = page_.shelfColumns();
          return stroke;
        }
        break;
      }
      case PageEventKind::shelfPick:
        if (event->index < scan_.entries.size()) {
          picked_ = event->index;
          return std::nullopt;
        }
        break;
      case PageEventKind::opened:
        if (opened_ && opened_()) return std::nullopt;
        break;
      case PageEventKind::restart:
      case PageEventKind::screenOptions:
        // Another machine or other colours: the banners as that display shows them.
        if (bannersFor_ != page_.machine() || coloursFor_ != page_.screenOptions().composite) {
          // Clearing shown_ is enough here: the next show() finds the mismatch and redraws the
          // banners before laying out the tiles.
          shown_ = false;
          return std::nullopt;
        }
        break;
      case PageEventKind::closed:
        break;
    }
  }
}

std::optional<size_t> WebShelf::takePicked() {
  std::optional<size_t> picked = picked_;
  picked_.reset();
  return picked;
}

void WebShelf::giveWayToStory() {
  page_.hideShelf();
  shown_ = false;
}

}  // namespace tale::frontend::web
