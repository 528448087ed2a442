#include "runtime/services.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tale::runtime {

size_t textLength(std::span<const uint8_t> text) {
  auto end = std::find(text.begin(), text.end(), uint8_t{0});
  return static_cast<size_t>(end - text.begin());
}

bool appendText(std::span<uint8_t> destination, std::string_view source) {
  size_t length = textLength(destination);
  if (length == destination.size() || destination.size() - length < source.size() + 1) {
    return false;
  }
  return copyText(destination.subspan(length), source);
}

bool copyText(std::span<uint8_t> destination, std::string_view source) {
  if (destination.size() < source.size() + 1) return false;
  std::copy(source.begin(), source.end(), destination.begin());
  destination[source.size()] = 0;
  return true;
}

void upperText(std::span<uint8_t> text) {
  for (uint8_t& c : text.first(textLength(text))) c = static_cast<uint8_t>(toUpperChar(c));
}

void lowerText(std::span<uint8_t> text) {
  for (uint8_t& c : text.first(textLength(text))) c = static_cast<uint8_t>(toLowerChar(c));
}

void flipText(std::span<uint8_t> text) {
  auto body = text.first(textLength(text));
  std::reverse(body.begin(), body.end());
}

int16_t Services::openFile(std::string_view name, uint16_t mode) {
  return machine_.files.open(name, static_cast<uint8_t>(mode));
}

int16_t Services::readFile(int16_t handle, uint16_t buffer, uint16_t count) {
  return machine_.files.read(handle, machine_.memory.span(buffer, count));
}

int16_t Services::closeFile(int16_t handle) {
  return machine_.files.close(handle);
}

int16_t Services::createFile(std::string_view name, uint16_t attributes) {
  return machine_.files.create(name, attributes);
}

int16_t Services::writeFile(int16_t handle, uint16_t buffer, uint16_t count) {
  return machine_.files.write(handle, machine_.memory.span(buffer, count));
}

int16_t Services::deleteFile(std::string_view name) {
  return machine_.files.remove(name);
}

SeekResult Services::seekFile(int16_t handle, uint16_t offsetLow, uint16_t offsetHigh,
                              uint16_t origin) {
  auto offset = static_cast<int32_t>((static_cast<uint32_t>(offsetHigh) << 16) | offsetLow);
  auto position = machine_.files.seek(handle, offset, static_cast<uint8_t>(origin));
  if (!position) return {0xFFFF, 0xFFFF};
  return {static_cast<uint16_t>(*position >> 16), static_cast<uint16_t>(*position & 0xFFFF)};
}

int16_t Services::loadFile(std::string_view name, uint16_t buffer, uint16_t max) {
  int16_t handle = openFile(name, 0);
  if (handle < 0) return handle;
  int16_t count = readFile(handle, buffer, max);
  closeFile(handle);  // closed whether or not the read succeeded; its result does not matter
  return count;
}

int16_t Services::saveFile(std::string_view name, uint16_t buffer, uint16_t count) {
  int16_t handle = createFile(name, 0);
  if (handle < 0) return handle;
  writeFile(handle, buffer, count);
  closeFile(handle);
  return static_cast<int16_t>(count);
}

namespace {

constexpr uint16_t windowParagraphs = 4096;  // the 64 KB that begin at the data segment

// The paragraphs a request takes, or none for one that gets no block. More than 65,520 bytes
// cannot lie in one segment; computing in 32 bits keeps size + 15 from wrapping to a small
// paragraph count. A request of 0 bytes gets no block: there is nothing to give, and 0 says so.
std::optional<uint16_t> paragraphsFor(uint16_t size) {
  if (size == 0 || size > 0xFFF0) return std::nullopt;
  return static_cast<uint16_t>((static_cast<uint32_t>(size) + 15) / 16);
}

}  // namespace

std::optional<uint16_t> Services::windowOffset(uint16_t block, uint16_t paragraphs) const {
  auto start = static_cast<uint16_t>(block - machine_.memory.dataSegment());
  // Below the data segment the difference wraps, and the block is outside too.
  if (static_cast<uint16_t>(start + paragraphs) > windowParagraphs ||
      start + paragraphs > windowParagraphs) {
    return std::nullopt;
  }
  return static_cast<uint16_t>(start * 16);
}

uint16_t Services::allocateBlock(uint16_t size) {
  auto paragraphs = paragraphsFor(size);
  if (!paragraphs) return 0;
  auto block = machine_.memory.allocate(*paragraphs);
  if (!block) return 0;
  // A block outside the window is refused; it stays taken, as DOS's block is not handed back.
  return windowOffset(*block, *paragraphs).value_or(0);
}

bool Services::wouldAllocate(std::span<const uint16_t> sizes) {
  std::vector<uint16_t> taken;
  bool given = true;
  for (uint16_t size : sizes) {
    auto paragraphs = paragraphsFor(size);
    auto block = paragraphs ? machine_.memory.allocate(*paragraphs) : std::nullopt;
    if (block) taken.push_back(*block);
    if (!block || !windowOffset(*block, *paragraphs)) {
      given = false;
      break;
    }
  }
  for (uint16_t block : taken) machine_.memory.free(block);
  return given;
}

int16_t Services::freeBlock(uint16_t offset) {
  auto paragraph = static_cast<uint16_t>(offset / 16 + machine_.memory.dataSegment());
  return machine_.memory.free(paragraph) ? 0 : -1;
}

std::string_view Services::numberText() const {
  std::span<const uint8_t> text(numberText_);
  return {reinterpret_cast<const char*>(numberText_.data()), textLength(text)};
}

std::string_view Services::decimalText(int16_t n) {
  // A negative number is written as its magnitude behind a minus sign.
  int32_t value = n;
  bool negative = value < 0;
  if (negative) value = -value;
  size_t i = 0;
  do {
    numberText_[i++] = static_cast<uint8_t>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  if (negative) numberText_[i++] = '-';
  numberText_[i] = 0;
  flipText(numberText_);
  return numberText();
}

std::string_view Services::hexText(uint16_t n) {
  static constexpr char digits[] = "0123456789ABCDEF";
  size_t i = 0;
  do {
    numberText_[i++] = static_cast<uint8_t>(digits[n % 16]);
    n = static_cast<uint16_t>(n >> 4);
  } while (n > 0);
  numberText_[i++] = 'x';
  numberText_[i++] = '0';
  numberText_[i] = 0;
  flipText(numberText_);
  return numberText();
}

}  // namespace tale::runtime
