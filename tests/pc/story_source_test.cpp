// Reading a file's first bytes keeps what the file holds, not the limit: a story of thousands
// of one-byte pictures costs bytes, not the limit's kilobytes, each.
#include "pc/story_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tale::pc {
namespace {

// A file of `bytes` that says it holds `stated`, handing them over `chunk` at a time.
class GivenFile final : public StoryFile {
 public:
  GivenFile(std::string bytes, uint64_t stated, size_t chunk)
      : bytes_(std::move(bytes)), stated_(stated), chunk_(chunk) {}
  std::optional<size_t> read(std::span<uint8_t> buffer) override {
    const size_t n = std::min({buffer.size(), chunk_, bytes_.size() - at_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, buffer.begin());
    at_ += n;
    return n;
  }
  std::optional<size_t> write(std::span<const uint8_t>) override { return std::nullopt; }
  std::optional<uint64_t> seek(int64_t, SeekOrigin) override { return std::nullopt; }
  std::optional<uint64_t> size() const override { return stated_; }
  bool close() override { return true; }

 private:
  std::string bytes_;
  uint64_t stated_;
  size_t chunk_;
  size_t at_ = 0;
};

TEST(ReadUpTo, KeepsWhatTheFileHoldsUpToTheLimitAndNoMoreRoom) {
  struct Case {
    size_t length;
    uint64_t stated;  // what the file says it holds: a file may grow or shrink meanwhile
    size_t limit;
    size_t chunk;
  } cases[] = {
      {0, 0, 1 << 20, 1 << 20},        {1, 1, 1 << 20, 1 << 20},      {5000, 5000, 1 << 20, 7},
      {100000, 100000, 8192, 1 << 20}, {100000, 1, 1 << 20, 1 << 20}, {10, 100000, 1 << 20, 3},
      {8192, 8192, 8192, 1 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, stated " + std::to_string(c.stated));
    std::string text(c.length, '\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    GivenFile file(text, c.stated, c.chunk);
    std::optional<std::vector<uint8_t>> bytes = readUpTo(file, c.limit);
    ASSERT_TRUE(bytes);
    const size_t kept = std::min(c.length, c.limit);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text.substr(0, kept));
    // Room for the bytes, and a little more while it grew: never the limit for a short file.
    EXPECT_LE(bytes->capacity(), std::max<size_t>({2 * kept, 4096, c.stated + 1}));
    if (c.stated == c.length) {
      EXPECT_LE(bytes->capacity(), kept + 1);
    }
  }
}

}  // namespace
}  // namespace tale::pc
