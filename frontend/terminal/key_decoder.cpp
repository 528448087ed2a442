#include "frontend/terminal/key_decoder.h"

#include <array>

namespace tale::frontend::terminal {

namespace {

using pc::SpecialKey;

constexpr uint8_t escape = 0x1B;
// No key's sequence is longer; anything longer is skipped without being kept.
constexpr size_t longestSequence = 16;

// "ESC [ n ~" keys by n.
std::optional<SpecialKey> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return SpecialKey::home;
    case 4:
    case 8:
      return SpecialKey::end;
    case 5:
      return SpecialKey::pageUp;
    case 6:
      return SpecialKey::pageDown;
    case 11:
      return SpecialKey::f1;
    case 12:
      return SpecialKey::f2;
    case 13:
      return SpecialKey::f3;
    case 14:
      return SpecialKey::f4;
    case 15:
      return SpecialKey::f5;
    case 17:
      return SpecialKey::f6;
    case 18:
      return SpecialKey::f7;
    case 19:
      return SpecialKey::f8;
    case 20:
      return SpecialKey::f9;
    case 21:
      return SpecialKey::f10;
    default:
      return std::nullopt;
  }
}

// The final letters shared by "ESC [" and "ESC O" sequences.
std::optional<SpecialKey> letterKey(uint8_t letter, bool ctrl) {
  switch (letter) {
    case 'A':
      return SpecialKey::up;
    case 'B':
      return SpecialKey::down;
    case 'C':
      return ctrl ? SpecialKey::ctrlRight : SpecialKey::right;
    case 'D':
      return ctrl ? SpecialKey::ctrlLeft : SpecialKey::left;
    case 'H':
      return SpecialKey::home;
    case 'F':
      return SpecialKey::end;
    case 'P':
      return SpecialKey::f1;
    case 'Q':
      return SpecialKey::f2;
    case 'R':
      return SpecialKey::f3;
    case 'S':
      return SpecialKey::f4;
    default:
      return std::nullopt;
  }
}

// "ESC O x": the application cursor and keypad keys, and rxvt's Ctrl+arrows.
std::optional<SpecialKey> ss3Key(uint8_t letter) {
  switch (letter) {
    case 'a':
      return SpecialKey::up;
    case 'b':
      return SpecialKey::down;
    case 'c':
      return SpecialKey::ctrlRight;
    case 'd':
      return SpecialKey::ctrlLeft;
    case 'M':
      return SpecialKey::enter;
    default:
      return letterKey(letter, false);
  }
}

// The Linux console's "ESC [ [ x": F1 to F5.
std::optional<SpecialKey> consoleKey(uint8_t letter) {
  static constexpr std::array<SpecialKey, 5> keys = {SpecialKey::f1, SpecialKey::f2, SpecialKey::f3,
                                                     SpecialKey::f4, SpecialKey::f5};
  if (letter >= 'A' && letter <= 'E') return keys[letter - 'A'];
  return std::nullopt;
}

bool isParameterByte(uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool isIntermediateByte(uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool isFinalByte(uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

}  // namespace

void KeyDecoder::feed(std::span<const uint8_t> bytes, Clock::time_point now,
                      std::vector<TerminalKey>& out) {
  for (uint8_t byte : bytes) {
    if (byte == escape) {
      // A new ESC ends whatever came before it; that was typed by hand.
      if (!pending_.empty()) giveUpSequence(out);
      pending_.assign(1, static_cast<char>(escape));
      overlong_ = false;
      pendingSince_ = now;
    } else if (pending_.empty()) {
      plainByte(byte, out);
    } else {
      sequenceByte(byte, out);
    }
  }
}

void KeyDecoder::expire(Clock::time_point now, std::vector<TerminalKey>& out) {
  if (!pending_.empty() && now - pendingSince_ >= escapeTimeout_) giveUpSequence(out);
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSince_ + escapeTimeout_;
}

void KeyDecoder::plainByte(uint8_t byte, std::vector<TerminalKey>& out) {
  switch (byte) {
    case 0x03:
      out.push_back(TerminalKey::interrupt());
      return;
    case '\r':
    case '\n':
      out.push_back(TerminalKey::of(SpecialKey::enter));
      return;
    case 0x7F:
    case 0x08:
      out.push_back(TerminalKey::of(SpecialKey::backspace));
      return;
    case '\t':
      out.push_back(TerminalKey::of(SpecialKey::tab));
      return;
    case ' ':
      out.push_back(TerminalKey::of(SpecialKey::space));
      return;
    default:
      // Other control bytes and the bytes of UTF-8 characters have no key on the PC.
      if (byte > ' ' && byte < 0x7F) out.push_back(TerminalKey::of(static_cast<char>(byte)));
  }
}

void KeyDecoder::giveUpSequence(std::vector<TerminalKey>& out) {
  std::string rest = pending_.substr(1);
  bool skip = overlong_;
  pending_.clear();
  overlong_ = false;
  // Nobody types that much by hand: it was a sequence of some other kind, not keys.
  if (skip) return;
  out.push_back(TerminalKey::of(SpecialKey::escape));
  for (char c : rest) plainByte(static_cast<uint8_t>(c), out);
}

void KeyDecoder::sequenceByte(uint8_t byte, std::vector<TerminalKey>& out) {
  if (pending_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      pending_ += static_cast<char>(byte);
      return;
    }
    // ESC and another key at once, as Alt sends them: both keys.
    pending_.clear();
    out.push_back(TerminalKey::of(SpecialKey::escape));
    plainByte(byte, out);
    return;
  }
  if (pending_[1] == 'O') {
    pending_.clear();
    if (auto key = ss3Key(byte)) out.push_back(TerminalKey::of(*key));
    return;
  }
  if (pending_.size() == 3 && pending_[2] == '[') {
    pending_.clear();
    if (auto key = consoleKey(byte)) out.push_back(TerminalKey::of(*key));
    return;
  }
  if (pending_.size() == 2 && byte == '[') {
    pending_ += static_cast<char>(byte);
    return;
  }
  if (isFinalByte(byte)) {
    finishControlSequence(byte, out);
    return;
  }
  if (isParameterByte(byte) || isIntermediateByte(byte)) {
    if (pending_.size() < longestSequence) {
      pending_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    return;
  }
  // A control byte inside a sequence: the sequence was broken off; the byte counts alone.
  pending_.clear();
  overlong_ = false;
  plainByte(byte, out);
}

void KeyDecoder::finishControlSequence(uint8_t final, std::vector<TerminalKey>& out) {
  std::string parameters = pending_.substr(2);
  bool skip = overlong_;
  pending_.clear();
  overlong_ = false;
  if (skip) return;
  // Up to two numbers, "first;modifier"; private forms (with < = > ? or intermediates)
  // are reports, not keys.
  std::array<int, 2> numbers = {0, 0};
  size_t index = 0;
  for (char c : parameters) {
    if (c == ';') {
      if (++index >= numbers.size()) return;
    } else if (c >= '0' && c <= '9') {
      numbers[index] = numbers[index] * 10 + (c - '0');
      if (numbers[index] > 999) return;
    } else {
      return;
    }
  }
  int modifier = index >= 1 && numbers[1] > 0 ? numbers[1] : 1;
  bool ctrl = ((modifier - 1) & 4) != 0;
  std::optional<SpecialKey> key;
  if (final == '~') {
    key = tildeKey(numbers[0]);
  } else {
    key = letterKey(final, ctrl);
  }
  if (key) out.push_back(TerminalKey::of(*key));
}

}  // namespace tale::frontend::terminal
