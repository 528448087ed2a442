// Fuzzes start-up's command tail: up to 127 raw bytes (NULs included) put into the program
// prefix as a loader would, then the tail copy, the reserve size and the argument vector. The
// main routine compares the vector with words cut from the same bytes independently.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "runtime/services.h"
#include "runtime/startup.h"
#include "runtime/static_data.h"

namespace {

using namespace tale;

// The words that should become arguments: the tail as CommandTail keeps it (cut, up to its
// first NUL), split at blanks, without the '%' words, at most one less than the slots.
std::vector<std::string> expectedWords(std::string_view tail) {
  tail = tail.substr(0, std::min(tail.size(), runtime::commandTailLimit));
  tail = tail.substr(0, tail.find('\0'));
  std::vector<std::string> words;
  size_t i = 0;
  while (words.size() + 1 < runtime::argumentSlots) {
    while (i < tail.size() && tail[i] == ' ') ++i;
    if (i == tail.size()) break;
    size_t end = tail.find(' ', i);
    if (end == std::string_view::npos) end = tail.size();
    if (tail[i] != '%') words.emplace_back(tail.substr(i, end - i));
    i = end;
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 127) return 0;
  const std::string_view tail(reinterpret_cast<const char*>(data), size);
  runtime::parseReserveSize({data, size});  // with no NUL: must stop at the span's end

  pc::Machine machine(pc::MachineConfig{});
  runtime::Services services(machine);
  runtime::Startup startup(machine, services);
  startup.setCommandTail(tail);
  bool ran = false;
  try {
    startup.startProgram([&](int16_t count, const runtime::ArgumentVector& arguments) -> int16_t {
      ran = true;
      const std::vector<std::string> words = expectedWords(tail);
      if (count != static_cast<int16_t>(words.size() + 1)) std::abort();
      if (arguments[0] != runtime::staticdata::mainText || startup.argumentText(0) != "main") {
        std::abort();
      }
      for (size_t i = 1; i < arguments.size(); ++i) {
        if (i > words.size()) {
          if (arguments[i] != 0) std::abort();
          continue;
        }
        const uint16_t at = arguments[i];
        if (at <= runtime::staticdata::commandTail ||
            at >= runtime::staticdata::commandTail + runtime::staticdata::commandTailBytes) {
          std::abort();
        }
        if (startup.argumentText(i) != words[i - 1]) std::abort();
      }
      // Every size the reserve cannot serve with falls back to the default.
      const uint16_t asked = startup.askedReserveSize();
      const uint16_t got = startup.stackReserve().size;
      const bool fits = asked >= runtime::minimumReserveSize && got == asked;
      if (!fits && got != runtime::defaultReserveSize) std::abort();
      return 0;
    });
  } catch (const pc::ProgramExit& exit) {
    if (exit.status != 0) std::abort();
  }
  if (!ran) std::abort();
  return 0;
}
