// The shelf without a display: its keys come from the --keys list, which the stories read from
// it go on with, and each time it is shown it writes its text as the next dump (NNN.txt), in
// the numbering that the stories' dumps share.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>

#include "shelf/shelf_session.h"

namespace tale::shelf {

class HeadlessShelf final : public ShelfScreen {
 public:
  HeadlessShelf(std::deque<pc::KeyStroke> keys, std::optional<std::filesystem::path> dumpFolder)
      : keys_(std::move(keys)), dumpFolder_(std::move(dumpFolder)) {}

  // Throws std::runtime_error when the dump cannot be written.
  void show(const ShelfView& view) override;
  std::optional<pc::KeyStroke> nextKey() override;

  // For a story read from the shelf: the keys it reads, and the waits dumped so far; after it,
  // the keys it left and its waits.
  std::deque<pc::KeyStroke>& keys() { return keys_; }
  size_t& waits() { return waits_; }

 private:
  std::deque<pc::KeyStroke> keys_;
  std::optional<std::filesystem::path> dumpFolder_;
  size_t waits_ = 0;
};

}  // namespace tale::shelf
