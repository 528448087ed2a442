// Start-up, the command line with its stack reserve option, and exit. On the host the call
// stack cannot live in the StackReserve; the reserve is still a block of its size in the data
// segment, and its size is what bounds the flood fill's span records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"
#include "runtime/services.h"

namespace tale::runtime {

inline constexpr uint16_t defaultReserveSize = 2048;
// The smallest reserve that holds the deepest call chain and the fill's first span records
// (166 bytes of calls for a story picture, 66 to the seed record and the 30-byte margin).
inline constexpr uint16_t minimumReserveSize = 262;
inline constexpr size_t argumentSlots = 16;
inline constexpr size_t commandTailLimit = 78;  // the characters CommandTail holds

struct StackReserve {
  uint16_t base = 0;  // offset of the block's lowest byte
  uint16_t size = 0;
};

// Where a fill runs, which fixes how deep the calls above it reach into the reserve.
enum class FillContext { storyPicture, banner };

// Span records that fit in a reserve of `size` bytes: (S - 262) / 6 + 2 for a story picture,
// (S - 212) / 6 + 2 for the banner; 299 and 308 for 2,048 bytes.
uint16_t spanCapacity(uint16_t reserveSize, FillContext context);

// The command tail as DOS delivers it for these words: one blank in front, single blanks
// between, cut to the characters CommandTail holds.
std::string commandTailFromWords(const std::vector<std::string>& words);

// The reserve size of the text that follows a '%': decimal, or '$' and hexadecimal, modulo
// 65,536; 0 when no digit follows. Reads up to the NUL or the end of the span.
uint16_t parseReserveSize(std::span<const uint8_t> text);

using ArgumentVector = std::array<uint16_t, argumentSlots>;  // data segment offsets, 0 = null
using MainRoutine = std::function<int16_t(int16_t argumentCount, const ArgumentVector&)>;

// The run cannot start: memory cannot hold a stack reserve and the story and picture buffers
// behind it. The one failure the program reports.
class StartFailure : public std::runtime_error {
 public:
  // `askedReserveSize`: the reserve size that the command tail asked for.
  explicit StartFailure(uint16_t askedReserveSize);
};

class Startup {
 public:
  Startup(pc::Machine& machine, Services& services) : machine_(machine), services_(services) {}

  // The host's part of loading: the tail (up to 127 bytes) into the program prefix at 80h.
  void setCommandTail(std::string_view tail);

  // The whole start-up: shrink, StartupBlock, copy the tail, find and obtain the reserve,
  // build the arguments and call `mainRoutine`; ends through exitProgram, so it never
  // returns but by ProgramExit.
  [[noreturn]] void startProgram(const MainRoutine& mainRoutine);
  // Releases the reserve and StartupBlock, then ends the run with the status's low 8 bits.
  [[noreturn]] void exitProgram(uint16_t status);
  void installCriticalErrorHandler() { criticalErrorHandlerInstalled_ = true; }

  const StackReserve& stackReserve() const { return reserve_; }
  // The size the command tail asked for, before any fallback.
  uint16_t askedReserveSize() const { return askedReserveSize_; }
  uint16_t startupBlock() const { return startupBlock_; }
  // The text an argument entry points at.
  std::string argumentText(size_t index) const;

 private:
  void shrinkProgramBlock();
  void copyCommandTail();
  uint16_t findReserveSize() const;
  // Obtains the reserve; a size that cannot serve falls back to the default.
  void obtainStackReserve(uint16_t size);
  [[noreturn]] void buildArguments(const MainRoutine& mainRoutine);
  std::span<uint8_t> commandTail();
  std::span<const uint8_t> commandTail() const;

  pc::Machine& machine_;
  Services& services_;
  StackReserve reserve_{};
  uint16_t askedReserveSize_ = defaultReserveSize;
  uint16_t startupBlock_ = 0;
  int16_t argumentCount_ = 0;
  ArgumentVector arguments_{};
  bool criticalErrorHandlerInstalled_ = false;
};

}  // namespace tale::runtime
