// The shelf without a display: its keys come from the --keys list, which the stories read from
// it go on with, and each time it is shown it writes its text as the next dump (NNN.txt), in
// the numbering that the stories' dumps share.
#pragma once

#include "frontend/headless/headless_host.h"
#include "shelf/shelf_session.h"

namespace tale::frontend {

class HeadlessShelf final : public shelf::ShelfScreen {
 public:
  explicit HeadlessShelf(HeadlessScript& script) : script_(script) {}

  // Throws std::runtime_error when the dump cannot be written.
  void show(const shelf::ShelfView& view) override;
  std::optional<pc::KeyStroke> nextKey() override;

 private:
  HeadlessScript& script_;
};

}  // namespace tale::frontend
