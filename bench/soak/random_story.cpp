/*
 * Builds the soak driver's input by drawing everything from the one generator the caller passes
 * in. A story folder is put together from random text and random pictures, while key lists and
 * command tails are drawn separately for each run. The generator's state is the only thing the
 * functions share, so the order of the draws matters: one draw added or removed changes everything
 * that follows for the same seed.
 */
#include "random_story.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "pc/key_table.h"
#include "picture/commands.h"

namespace tale::soak {

namespace {

namespace fs = std::filesystem;

// Gives 0 to n - 1 with equal chance. n must be at least 1, because 0 - 1 wraps round to the
// largest size_t.
size_t below(std::mt19937& random, size_t n) {
  return std::uniform_int_distribution<size_t>(0, n - 1)(random);
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

constexpr std::array<const char*, 6> pictureNames = {"A", "B", "HOUSE", "MOON", "X12", "LONGNAME"};

// The bytes of the commands that draw, in the table's order.
constexpr size_t drawingCount =
    std::count_if(picture::commands.begin(), picture::commands.end(),
                  [](const picture::Command& command) { return !command.endsPicture; });
// Uses the same test as drawingCount, so the array is filled exactly; if the two ever disagreed by
// an entry too many, at() would stop the compilation.
constexpr auto drawingCommands = [] {
  std::array<uint8_t, drawingCount> bytes{};
  size_t n = 0;
  for (const picture::Command& command : picture::commands) {
    if (!command.endsPicture) bytes.at(n++) = command.byte;
  }
  return bytes;
}();

// Commands with operands mostly in range, now and then a wild byte.
std::string randomPicture(std::mt19937& random) {
  std::string bytes;
  // 0 to 11 commands, each followed by 2 to 9 operand bytes whatever the command is.
  const size_t commands = below(random, 12);
  for (size_t c = 0; c < commands; ++c) {
    bytes.push_back(static_cast<char>(drawingCommands[below(random, drawingCommands.size())]));
    const size_t operands = 2 + below(random, 8);
    for (size_t i = 0; i < operands; ++i) {
      // One operand in ten may be any byte; the others stay below 0xA0, so 0 to 159.
      bytes.push_back(
          static_cast<char>(below(random, 10) == 0 ? below(random, 256) : below(random, 0xA0)));
    }
  }
  // One picture in four lacks the end byte; with no commands either, its file is empty.
  if (below(random, 4) != 0) bytes.push_back(static_cast<char>(picture::command::end));
  return bytes;
}

std::string randomText(std::mt19937& random) {
  static constexpr std::array<const char*, 8> words = {
      "the", "mouse", "ran", "under", "a", "mushroom", "and", "supercalifragilisticexpialidocious"};
  std::string text;
  const size_t length = below(random, 400);
  for (size_t i = 0; i < length; ++i) {
    // Of 20 equal chances, one each goes to a line end, a picture marker and an arbitrary byte,
    // and the other 17 to a word.
    switch (below(random, 20)) {
      case 0:
        text += "\r";
        break;
      case 1:
        text += std::string("]") + pictureNames[below(random, pictureNames.size())] + "[";
        break;
      case 2:
        text.push_back(static_cast<char>(below(random, 256)));
        break;
      default:
        text += std::string(words[below(random, words.size())]) + " ";
    }
  }
  return text;
}

}  // namespace

// The story is always written, credits and banner three times in four, and each picture two times
// in three, so a marker in the text may name a picture that has no file. Nothing is deleted first:
// in a folder used before, a file left out this time would keep its old contents.
void writeRandomStory(const fs::path& folder, std::mt19937& random) {
  fs::create_directories(folder);
  writeFile(folder / "story", randomText(random));
  if (below(random, 4) != 0) {
    // The 18 counts the zero bytes that end the fields, 6 + 7 + 5; up to 20 bytes of random text
    // follow them.
    writeFile(folder / "credits",
              std::string("Title\0Author\0Year\0", 18) + randomText(random).substr(0, 20));
  }
  if (below(random, 4) != 0) writeFile(folder / "banner", randomPicture(random));
  for (const char* name : pictureNames) {
    if (below(random, 3) != 0)
      writeFile(folder / (std::string(name) + ".PIC"), randomPicture(random));
  }
}

std::vector<pc::KeyStroke> randomKeys(std::mt19937& random) {
  static const std::array<pc::KeyStroke, 6> special = {
      pc::keyStrokeFor(pc::SpecialKey::space),
      pc::keyStrokeFor(pc::SpecialKey::enter),
      pc::keyStrokeFor(pc::SpecialKey::escape),
      pc::keyStrokeFor(pc::SpecialKey::left, pc::withCtrl),
      pc::keyStrokeFor(pc::SpecialKey::right, pc::withCtrl),
      pc::keyStrokeFor(pc::SpecialKey::f1)};
  std::vector<pc::KeyStroke> keys(below(random, 64));
  for (auto& key : keys) {
    if (below(random, 3) == 0) {
      // The sum runs from 32 to 126, the printable ASCII characters; the dereference relies on
      // each of them having a keystroke.
      key = *pc::keyStrokeForCharacter(static_cast<char>(' ' + below(random, 95)));
    } else {
      key = special[below(random, special.size())];
    }
  }
  return keys;
}

std::string randomTail(std::mt19937& random) {
  static constexpr std::array<const char*, 6> tails = {"",        " %300",  " %4096",
                                                       " %$FFFF", " a b c", " %0"};
  return tails[below(random, tails.size())];
}

}  // namespace tale::soak
