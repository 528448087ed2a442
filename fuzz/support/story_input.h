// The whole-reading fuzz target's input format, shared with its seed maker: a story folder
// and a key list cut out of one byte string.
//
//   flags byte          bit 0: PCjr instead of CGA; bit 1: a 300-byte stack reserve (%300)
//   keys chunk          one byte a key: a printable character itself, else a key of the key table
//   story, credits, banner chunks
//   picture chunks      the name (up to 8 characters, then NUL), then the picture's bytes
//
// Each chunk is a 16-bit little-endian length and that many bytes; an input that stops early
// simply has fewer files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tale::fuzzing {

struct StoryInput {
  uint8_t flags = 0;
  std::vector<uint8_t> keys;
  std::optional<std::vector<uint8_t>> story, credits, banner;
  struct Picture {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Picture> pictures;
};

inline StoryInput parseStoryInput(std::span<const uint8_t> data) {
  StoryInput input;
  size_t at = 0;
  auto chunk = [&]() -> std::optional<std::vector<uint8_t>> {
    if (at + 2 > data.size()) return std::nullopt;
    size_t length = data[at] | data[at + 1] << 8;
    at += 2;
    length = std::min(length, data.size() - at);
    std::vector<uint8_t> bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                               data.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    return bytes;
  };
  if (data.empty()) return input;
  input.flags = data[at++];
  input.keys = chunk().value_or(std::vector<uint8_t>{});
  input.story = chunk();
  input.credits = chunk();
  input.banner = chunk();
  while (input.pictures.size() < 16) {
    auto bytes = chunk();
    if (!bytes) break;
    StoryInput::Picture picture;
    size_t i = 0;
    for (; i < bytes->size() && (*bytes)[i] != 0 && picture.name.size() < 8; ++i) {
      char c = static_cast<char>((*bytes)[i]);
      // Names a host folder can hold: letters and digits only.
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        picture.name.push_back(c);
      }
    }
    if (i < bytes->size() && (*bytes)[i] == 0) ++i;
    if (picture.name.empty()) continue;
    picture.bytes.assign(bytes->begin() + static_cast<std::ptrdiff_t>(i), bytes->end());
    input.pictures.push_back(std::move(picture));
  }
  return input;
}

inline void appendChunk(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  const size_t length = std::min<size_t>(bytes.size(), 0xFFFF);
  out.push_back(static_cast<uint8_t>(length));
  out.push_back(static_cast<uint8_t>(length >> 8));
  out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace tale::fuzzing
