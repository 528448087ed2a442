/*
 * Turns a buffer of RGBA pixels into one sixel string in two stages. The first counts the colours,
 * picks the registers and maps each pixel to one; the second walks the picture in bands of six
 * rows and writes a run-length coded line of sixels for each register that the band uses.
 * Everything goes to the end of the caller's string, and no state is kept between calls.
 */
#include "frontend/terminal/sixel_encoder.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tale::frontend::terminal {

namespace {

constexpr int bandHeight = 6;
// Register numbers are stored as uint8_t, so a larger palette would wrap them.
constexpr size_t maxRegisters = 256;
// A run of this many equal sixels or more is shorter as "!count" and the sixel.
constexpr int shortestRepeat = 4;

// Packed as 0xRRGGBB. The cast comes first because char may be signed, and a byte from 0x80 up
// would then spread its sign bit over the other channels.
uint32_t colourAt(std::string_view rgba, size_t index) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(rgba[4 * index + k]); };
  return (uint32_t{byte(0)} << 16) | (uint32_t{byte(1)} << 8) | byte(2);
}

int distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    int v = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d += v * v;
  }
  return d;
}

// The percentage that sixel colour registers take, 0 to 100.
int percent(uint32_t colour, int shift) {
  // Adding 127 rounds to the nearest: 0xAA gives 17127 / 255 = 67, where plain division would give
  // 66.
  return (static_cast<int>((colour >> shift) & 0xFF) * 100 + 127) / 255;
}

void appendRun(std::string& out, char sixel, int count) {
  if (count >= shortestRepeat) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

}  // namespace

void appendSixelImage(std::string& out, std::string_view rgba, int width, int height) {
  // The cast makes the product a size_t, so a large picture does not overflow int. A buffer that
  // is too short appends nothing, not even a header.
  if (width <= 0 || height <= 0 || rgba.size() < 4 * static_cast<size_t>(width) * height) return;
  size_t pixels = static_cast<size_t>(width) * height;
  // The colours by frequency; each pixel's register.
  std::unordered_map<uint32_t, size_t> counts;
  for (size_t i = 0; i < pixels; ++i) ++counts[colourAt(rgba, i)];
  std::vector<std::pair<uint32_t, size_t>> byFrequency(counts.begin(), counts.end());
  // Equal counts are ordered by colour, since the map's own order is unspecified: the same picture
  // gives the same string.
  std::sort(byFrequency.begin(), byFrequency.end(), [](const auto& a, const auto& b) {
    return a.second > b.second || (a.second == b.second && a.first < b.first);
  });
  std::vector<uint32_t> palette;
  for (size_t i = 0; i < std::min(maxRegisters, byFrequency.size()); ++i) {
    palette.push_back(byFrequency[i].first);
  }
  std::unordered_map<uint32_t, uint8_t> registerOf;
  for (const auto& [colour, count] : byFrequency) {
    size_t best = 0;
    for (size_t i = 0; i < palette.size(); ++i) {
      if (palette[i] == colour) {
        best = i;
        break;
      }
      // Strictly less, so of two equally near registers the more frequent colour wins.
      if (distance(palette[i], colour) < distance(palette[best], colour)) best = i;
    }
    registerOf[colour] = static_cast<uint8_t>(best);
  }
  std::vector<uint8_t> registers(pixels);
  for (size_t i = 0; i < pixels; ++i) registers[i] = registerOf[colourAt(rgba, i)];

  // Pixel aspect 1:1, background left as drawn (transparent zero bits), then the size.
  out += "\x1bP0;1;0q\"1;1;";
  out += std::to_string(width);
  out += ';';
  out += std::to_string(height);
  for (size_t i = 0; i < palette.size(); ++i) {
    out += '#';
    out += std::to_string(i);
    out += ";2;";
    out += std::to_string(percent(palette[i], 16));
    out += ';';
    out += std::to_string(percent(palette[i], 8));
    out += ';';
    out += std::to_string(percent(palette[i], 0));
  }
  std::vector<bool> used(palette.size());
  for (int top = 0; top < height; top += bandHeight) {
    int rows = std::min(bandHeight, height - top);
    std::fill(used.begin(), used.end(), false);
    for (int y = top; y < top + rows; ++y) {
      for (int x = 0; x < width; ++x) used[registers[static_cast<size_t>(y) * width + x]] = true;
    }
    bool first = true;
    for (size_t colour = 0; colour < palette.size(); ++colour) {
      if (!used[colour]) continue;
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += '#';
      out += std::to_string(colour);
      // No sixel character is 0, so the first column starts a run, and its count of 0 keeps
      // anything from being written before it.
      char run = 0;
      int count = 0;
      for (int x = 0; x < width; ++x) {
        int bits = 0;
        for (int k = 0; k < rows; ++k) {
          if (registers[static_cast<size_t>(top + k) * width + x] == colour) bits |= 1 << k;
        }
        // The top row is bit 0: dots in the first and third rows make 1 + 4 = 5, and '?' + 5 is
        // 'D'.
        char sixel = static_cast<char>('?' + bits);
        if (sixel == run) {
          ++count;
          continue;
        }
        if (count > 0) appendRun(out, run, count);
        run = sixel;
        count = 1;
      }
      // Trailing empty sixels draw nothing.
      if (count > 0 && run != '?') appendRun(out, run, count);
    }
    // Moves down to the start of the next band.
    out += '-';
  }
  out += "\x1b\\";
}

}  // namespace tale::frontend::terminal
