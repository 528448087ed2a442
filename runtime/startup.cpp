#include "runtime/startup.h"

#include <algorithm>

#include "base/decimal.h"
#include "runtime/buffer_sizes.h"
#include "runtime/static_data.h"

namespace tale::runtime {

namespace {
constexpr uint16_t prefixTailOffset = 0x80;  // length byte, then the characters, then CR
}  // namespace

StartFailure::StartFailure(uint16_t askedReserveSize)
    : std::runtime_error(
          "not enough memory for the story and picture buffers with a stack "
          "reserve of " +
          decimal(askedReserveSize) + " bytes") {}

uint16_t spanCapacity(uint16_t reserveSize, FillContext context) {
  const int reach = context == FillContext::storyPicture ? 262 : 212;
  const int size = reserveSize;
  if (size < reach) return size + 6 >= reach ? 1 : 0;
  return static_cast<uint16_t>((size - reach) / 6 + 2);
}

std::string commandTailFromWords(const std::vector<std::string>& words) {
  std::string tail;
  for (const std::string& word : words) tail += " " + word;
  if (tail.size() > commandTailLimit) tail.resize(commandTailLimit);
  return tail;
}

uint16_t parseReserveSize(std::span<const uint8_t> text) {
  size_t i = 0;
  auto at = [&](size_t k) -> uint8_t { return k < text.size() ? text[k] : 0; };
  auto isDigit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  while (at(i) != 0 && at(i) != '$' && !isDigit(at(i))) ++i;
  uint16_t value = 0;
  if (at(i) == '$') {
    for (++i;; ++i) {
      auto c = static_cast<uint8_t>(toUpperChar(at(i)));
      unsigned digit;
      if (isDigit(c)) {
        digit = c - '0';
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        break;
      }
      value = static_cast<uint16_t>(value * 16 + digit);  // only the last four digits count
    }
  } else {
    for (; isDigit(at(i)); ++i) value = static_cast<uint16_t>(value * 10 + (at(i) - '0'));
  }
  return value;
}

void Startup::setCommandTail(std::string_view tail) {
  auto length = static_cast<uint8_t>(std::min<size_t>(tail.size(), 127));
  uint16_t psp = machine_.memory.programPrefix();
  machine_.memory.writePhysical(psp, prefixTailOffset, length);
  for (uint8_t i = 0; i < length; ++i) {
    machine_.memory.writePhysical(psp, static_cast<uint16_t>(prefixTailOffset + 1 + i),
                                  static_cast<uint8_t>(tail[i]));
  }
  machine_.memory.writePhysical(psp, static_cast<uint16_t>(prefixTailOffset + 1 + length), 0x0D);
}

std::span<uint8_t> Startup::commandTail() {
  return machine_.memory.span(staticdata::commandTail, staticdata::commandTailBytes);
}

std::span<const uint8_t> Startup::commandTail() const {
  return machine_.memory.span(staticdata::commandTail, staticdata::commandTailBytes);
}

void Startup::startProgram(const MainRoutine& mainRoutine) {
  // The static data as the loader leaves it: "main" and a CommandTail of blanks.
  copyText(machine_.memory.span(staticdata::mainText, 5), "main");
  auto tail = commandTail();
  std::fill(tail.begin(), tail.end(), uint8_t{' '});
  shrinkProgramBlock();
  startupBlock_ = services_.allocateBlock(3);
  copyCommandTail();
  obtainStackReserve(findReserveSize());
  buildArguments(mainRoutine);
}

void Startup::shrinkProgramBlock() {
  pc::Memory& memory = machine_.memory;
  memory.resize(memory.programPrefix(),
                static_cast<uint16_t>(memory.imageEnd() - memory.programPrefix()));
}

void Startup::copyCommandTail() {
  // A tail longer than CommandTail holds is cut to its first 78 characters.
  uint16_t psp = machine_.memory.programPrefix();
  uint8_t length = machine_.memory.readPhysical(psp, prefixTailOffset);
  length = static_cast<uint8_t>(std::min<size_t>(length, commandTailLimit));
  auto tail = commandTail();
  tail[0] = length;
  for (uint8_t i = 0; i < length; ++i) {
    tail[1 + i] =
        machine_.memory.readPhysical(psp, static_cast<uint16_t>(prefixTailOffset + 1 + i));
  }
  tail[1 + length] = 0;
}

uint16_t Startup::findReserveSize() const {
  auto tail = commandTail();
  size_t length = tail[0];
  auto chars = tail.subspan(1, length);
  auto percent = std::find(chars.begin(), chars.end(), uint8_t{'%'});
  if (percent == chars.end() || percent + 1 == chars.end()) return defaultReserveSize;
  // The text after the '%' runs to the NUL behind the tail's characters.
  auto after = static_cast<size_t>(percent - chars.begin()) + 2;
  return parseReserveSize(tail.subspan(after));
}

void Startup::obtainStackReserve(uint16_t size) {
  // A size that cannot hold the program's calls and the fill's first records, that DOS
  // refuses, that would lie beyond the window, or that leaves no room for the story and
  // picture buffers falls back to the default. The trial takes no block, so the default lands
  // where it would have without the asked size.
  askedReserveSize_ = size;
  auto serves = [this](uint16_t s) {
    const uint16_t blocks[] = {s, storyBufferBytes, pictureBufferBytes};
    return s >= minimumReserveSize && services_.wouldAllocate(blocks);
  };
  if (!serves(size)) size = defaultReserveSize;
  const uint16_t base = services_.allocateBlock(size);
  reserve_ = base != 0 ? StackReserve{base, size} : StackReserve{};
}

void Startup::buildArguments(const MainRoutine& mainRoutine) {
  auto tail = commandTail();
  arguments_.fill(0);
  arguments_[0] = staticdata::mainText;
  argumentCount_ = 1;
  size_t i = 1;  // characters begin behind the length byte
  auto at = [&](size_t k) -> uint8_t { return k < tail.size() ? tail[k] : 0; };
  while (argumentCount_ < static_cast<int16_t>(argumentSlots)) {
    while (at(i) == ' ') ++i;
    if (at(i) == 0) break;
    if (at(i) != '%') {
      arguments_[static_cast<size_t>(argumentCount_++)] =
          static_cast<uint16_t>(staticdata::commandTail + i);
    }
    while (at(i) != ' ' && at(i) != 0) ++i;
    if (at(i) == 0) break;
    tail[i++] = 0;
  }
  mainRoutine(argumentCount_, arguments_);
  exitProgram(0);
}

void Startup::exitProgram(uint16_t status) {
  services_.freeBlock(reserve_.base);
  services_.freeBlock(startupBlock_);
  throw pc::ProgramExit{status & 0xFF};
}

std::string Startup::argumentText(size_t index) const {
  if (index >= arguments_.size() || arguments_[index] == 0) return {};
  auto text = machine_.memory.span(
      arguments_[index],
      std::min<uint32_t>(staticdata::commandTailBytes, 0x10000 - arguments_[index]));
  return {text.begin(), text.begin() + static_cast<ptrdiff_t>(textLength(text))};
}

}  // namespace tale::runtime
