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
    case 2:
      return SpecialKey::insert;
    case 3:
      return SpecialKey::del;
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
    case 23:
      return SpecialKey::f11;
    case 24:
      return SpecialKey::f12;
    default:
      return std::nullopt;
  }
}

// The final letters shared by "ESC [" and "ESC O" sequences. E (xterm) and G (the Linux
// console) are the keypad's 5 with Num Lock off.
std::optional<SpecialKey> letterKey(uint8_t letter) {
  switch (letter) {
    case 'A':
      return SpecialKey::up;
    case 'B':
      return SpecialKey::down;
    case 'C':
      return SpecialKey::right;
    case 'D':
      return SpecialKey::left;
    case 'H':
      return SpecialKey::home;
    case 'F':
      return SpecialKey::end;
    case 'E':
    case 'G':
      return SpecialKey::keypadCentre;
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

// rxvt's arrows with a modifier: lower-case finals, Ctrl after "ESC O" and Shift after "ESC [".
std::optional<SpecialKey> rxvtArrow(uint8_t letter) {
  if (letter < 'a' || letter > 'd') return std::nullopt;
  return letterKey(static_cast<uint8_t>(letter - 'a' + 'A'));
}

// "ESC O x" with the keypad in application mode: its digits p to y and its other keys.
std::optional<SpecialKey> keypadKey(uint8_t letter) {
  static constexpr std::array<SpecialKey, 10> digits = {
      SpecialKey::keypad0, SpecialKey::keypad1, SpecialKey::keypad2, SpecialKey::keypad3,
      SpecialKey::keypad4, SpecialKey::keypad5, SpecialKey::keypad6, SpecialKey::keypad7,
      SpecialKey::keypad8, SpecialKey::keypad9};
  if (letter >= 'p' && letter <= 'y') return digits[letter - 'p'];
  switch (letter) {
    case 'M':
      return SpecialKey::keypadEnter;
    case 'j':
      return SpecialKey::keypadStar;
    case 'k':
      return SpecialKey::keypadPlus;
    case 'm':
      return SpecialKey::keypadMinus;
    case 'n':
      return SpecialKey::keypadPoint;
    case 'o':
      return SpecialKey::keypadSlash;
    default:
      return std::nullopt;
  }
}

// The Linux console's "ESC [ [ x": F1 to F5.
std::optional<SpecialKey> consoleKey(uint8_t letter) {
  static constexpr std::array<SpecialKey, 5> keys = {SpecialKey::f1, SpecialKey::f2, SpecialKey::f3,
                                                     SpecialKey::f4, SpecialKey::f5};
  if (letter >= 'A' && letter <= 'E') return keys[letter - 'A'];
  return std::nullopt;
}

// xterm's modifier parameter: 1 plus a sum of 1 for Shift, 2 for Alt, 4 for Ctrl and 8 for Meta.
pc::Modifiers modifiersOf(int parameter) {
  int bits = parameter > 0 ? parameter - 1 : 0;
  return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & (2 | 8)) != 0};
}

pc::Modifiers plus(pc::Modifiers held, pc::Modifiers more) {
  return {.shift = held.shift || more.shift,
          .ctrl = held.ctrl || more.ctrl,
          .alt = held.alt || more.alt};
}

void push(std::vector<TerminalKey>& out, SpecialKey key, pc::Modifiers held) {
  out.push_back(TerminalKey::of(pc::keyStrokeFor(key, held)));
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
      escapeAlone_ = false;
      pendingSince_ = now;
    } else if (pending_.empty()) {
      plainByte(byte, {}, out);
    } else {
      sequenceByte(byte, out);
    }
  }
  // Alt sends ESC and the key's bytes in one go; an ESC that ends a read came alone, unless
  // what follows is the rest of a sequence that the terminal split.
  if (pending_.size() == 1) escapeAlone_ = true;
}

void KeyDecoder::expire(Clock::time_point now, std::vector<TerminalKey>& out) {
  if (!pending_.empty() && now - pendingSince_ >= escapeTimeout_) giveUpSequence(out);
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pendingSince_ + escapeTimeout_;
}

void KeyDecoder::plainByte(uint8_t byte, pc::Modifiers held, std::vector<TerminalKey>& out) {
  std::optional<pc::KeyStroke> stroke;
  switch (byte) {
    case 0x03:
      // The terminal's own key: it ends the reading.
      out.push_back(TerminalKey::interrupt());
      return;
    case '\r':
      push(out, SpecialKey::enter, held);
      return;
    case '\t':
      push(out, SpecialKey::tab, held);
      return;
    case 0x7F:
    case '\b':
      push(out, SpecialKey::backspace, held);
      return;
    case ' ':
      push(out, SpecialKey::space, held);
      return;
    // The Ctrl keys whose bytes are not Ctrl and a letter.
    case 0x00:
      stroke = pc::keyStrokeForCharacter('2', plus(held, pc::withCtrl));
      break;
    case 0x1C:
      stroke = pc::keyStrokeForCharacter('\\', plus(held, pc::withCtrl));
      break;
    case 0x1D:
      stroke = pc::keyStrokeForCharacter(']', plus(held, pc::withCtrl));
      break;
    case 0x1E:
      stroke = pc::keyStrokeForCharacter('6', plus(held, pc::withCtrl));
      break;
    case 0x1F:
      stroke = pc::keyStrokeForCharacter('-', plus(held, pc::withCtrl));
      break;
    default:
      if (byte < 0x1B) {
        // Ctrl+A to Ctrl+Z; Ctrl+J is LF, ENTER sends CR.
        stroke =
            pc::keyStrokeForCharacter(static_cast<char>('a' + byte - 1), plus(held, pc::withCtrl));
      } else {
        // The bytes of UTF-8 characters have no key on the PC.
        stroke = pc::keyStrokeForCharacter(static_cast<char>(byte), held);
      }
  }
  if (stroke) out.push_back(TerminalKey::of(*stroke));
}

void KeyDecoder::giveUpSequence(std::vector<TerminalKey>& out) {
  std::string rest = pending_.substr(1);
  bool skip = overlong_;
  bool alone = escapeAlone_;
  pending_.clear();
  overlong_ = false;
  escapeAlone_ = false;
  // Nobody types that much by hand: it was a sequence of some other kind, not keys.
  if (skip) return;
  // "ESC [" or "ESC O" that came at once and led nowhere was Alt with that key.
  if (rest.empty() || alone) {
    push(out, SpecialKey::escape, {});
  } else {
    plainByte(static_cast<uint8_t>(rest[0]), pc::withAlt, out);
    rest.erase(0, 1);
  }
  for (char c : rest) plainByte(static_cast<uint8_t>(c), {}, out);
}

void KeyDecoder::sequenceByte(uint8_t byte, std::vector<TerminalKey>& out) {
  if (pending_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      pending_ += static_cast<char>(byte);
      return;
    }
    bool alone = escapeAlone_;
    pending_.clear();
    escapeAlone_ = false;
    if (alone) {
      push(out, SpecialKey::escape, {});
      plainByte(byte, {}, out);
    } else {
      plainByte(byte, pc::withAlt, out);
    }
    return;
  }
  if (pending_[1] == 'O') {
    pending_.clear();
    escapeAlone_ = false;
    if (auto key = keypadKey(byte)) {
      push(out, *key, {});
    } else if (auto arrow = rxvtArrow(byte)) {
      push(out, *arrow, pc::withCtrl);
    } else if (auto other = letterKey(byte)) {
      push(out, *other, {});
    }
    return;
  }
  if (pending_.size() == 3 && pending_[2] == '[') {
    pending_.clear();
    escapeAlone_ = false;
    if (auto key = consoleKey(byte)) push(out, *key, {});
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
  escapeAlone_ = false;
  plainByte(byte, {}, out);
}

void KeyDecoder::finishControlSequence(uint8_t final, std::vector<TerminalKey>& out) {
  std::string parameters = pending_.substr(2);
  bool skip = overlong_;
  pending_.clear();
  overlong_ = false;
  escapeAlone_ = false;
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
  pc::Modifiers held = modifiersOf(numbers[1]);
  std::optional<SpecialKey> key;
  switch (final) {
    case '~':
      key = tildeKey(numbers[0]);
      break;
    case '^':  // rxvt's Ctrl forms of the "~" keys
      key = tildeKey(numbers[0]);
      held.ctrl = true;
      break;
    case 'Z':  // back tab
      key = SpecialKey::tab;
      held.shift = true;
      break;
    default:
      if ((key = rxvtArrow(final))) {
        held.shift = true;
      } else {
        key = letterKey(final);
      }
  }
  if (key) push(out, *key, held);
}

}  // namespace tale::frontend::terminal
