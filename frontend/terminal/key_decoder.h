// Bytes from a terminal in raw mode to the keys of the PC keyboard: printable characters, the
// Ctrl keys, Alt keys (ESC and the key's bytes at once), and the escape sequences of the xterm,
// vt and Linux console families with their modifiers. A lone ESC is told apart from the start
// of a sequence split between reads by how long the next byte takes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/key_table.h"

namespace tale::frontend::terminal {

struct TerminalKey {
  enum class Kind { key, interrupt };
  Kind kind = Kind::key;
  pc::KeyStroke stroke;

  static TerminalKey of(pc::KeyStroke stroke) { return {Kind::key, stroke}; }
  // Ctrl+C: raw mode turns it into a byte instead of a signal.
  static TerminalKey interrupt() { return {Kind::interrupt, {}}; }
  bool operator==(const TerminalKey&) const = default;
};

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  explicit KeyDecoder(Clock::duration escapeTimeout = std::chrono::milliseconds(50))
      : escapeTimeout_(escapeTimeout) {}

  // Decodes bytes that arrived at `now`; complete keys are appended to `out`.
  void feed(std::span<const uint8_t> bytes, Clock::time_point now, std::vector<TerminalKey>& out);
  // When nothing more came: an escape sequence begun longer than the timeout ago was typed by
  // hand after all, so its ESC is a key and the bytes behind it are keys too.
  void expire(Clock::time_point now, std::vector<TerminalKey>& out);
  // The moment at which expire() has something to do; none when no sequence is under way.
  std::optional<Clock::time_point> deadline() const;

 private:
  void plainByte(uint8_t byte, pc::Modifiers held, std::vector<TerminalKey>& out);
  void sequenceByte(uint8_t byte, std::vector<TerminalKey>& out);
  void giveUpSequence(std::vector<TerminalKey>& out);
  void finishControlSequence(uint8_t final, std::vector<TerminalKey>& out);

  Clock::duration escapeTimeout_;
  std::string pending_;       // the sequence so far, from its ESC on
  bool overlong_ = false;     // a sequence too long to be a key: skipped to its final byte
  bool escapeAlone_ = false;  // the pending ESC ended a read: a byte after it is a key of its own
  Clock::time_point pendingSince_{};
};

}  // namespace tale::frontend::terminal
