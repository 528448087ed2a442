/*
 * Matches requested names against a sorted list, reads a file up to a limit, and supplies a source
 * with no files. That source checks a name's form first, so a malformed name fails differently
 * from an absent one. A read starts at the file's current position and leaves the file open.
 */
#include "pc/story_source.h"

#include <algorithm>

namespace tale::pc {

namespace {

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes go first: std::equal takes its length from a and would run past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

class NoFiles final : public StorySource {
 public:
  std::vector<std::string> names() const override { return {}; }
  OpenedFile open(std::string_view name, FileAccess) override {
    return {nullptr, isPlainName(name) ? OpenFailure::missing : OpenFailure::badName, {}};
  }
  OpenedFile create(std::string_view name) override {
    if (!isPlainName(name)) return {nullptr, OpenFailure::badName, {}};
    return {nullptr, OpenFailure::denied, std::string(name)};
  }
  bool remove(std::string_view) override { return false; }
};

}  // namespace

std::shared_ptr<StorySource> noStory() {
  return std::make_shared<NoFiles>();
}

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length keeps the NUL in the set; a view built from the pointer alone would end
  // before it.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

std::optional<std::string> matchName(std::string_view name,
                                     std::span<const std::string> sortedNames) {
  if (std::binary_search(sortedNames.begin(), sortedNames.end(), name)) return std::string(name);
  // Byte order puts "B" between "A" and "a", so names equal but for case need not be neighbours:
  // scan them in turn.
  auto match = std::find_if(sortedNames.begin(), sortedNames.end(), [&](const std::string& entry) {
    return sameIgnoringCase(entry, name);
  });
  if (match == sortedNames.end()) return std::nullopt;
  return *match;
}

std::optional<std::vector<uint8_t>> readUpTo(StoryFile& file, size_t limit) {
  // Room for what the file holds and one byte more, to see its end: a short file keeps no
  // more than its size however large the limit. A file that grows meanwhile gets more room.
  std::vector<uint8_t> bytes(
      static_cast<size_t>(std::min<uint64_t>(limit, file.size().value_or(limit) + 1)));
  size_t done = 0;
  while (done < limit) {
    // A full buffer must grow first, as an empty span yields 0 bytes and would pass for the file's
    // end. A 10-byte file under limit 100 gets 11 bytes: one read takes 10, the next returns 0.
    if (done == bytes.size()) {
      bytes.resize(std::min(limit, std::max<size_t>(2 * bytes.size(), 4096)));
    }
    auto n = file.read(std::span(bytes).subspan(done));
    if (!n) return std::nullopt;
    if (*n == 0) break;
    done += *n;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace tale::pc
