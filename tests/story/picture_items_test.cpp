// The authors' tools and the interpreter read pictures by the same command table: every row
// reads back through the text form, and the split cuts a picture as the interpreter reads it.
#include "story/picture_items.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "picture/picture_rig.h"
#include "tools/picture_text.h"

namespace tale::story {
namespace {

using Bytes = std::vector<uint8_t>;

// The command with its first group and two further groups, of small values, then the end.
Bytes sample(const picture::Command& command) {
  Bytes bytes{command.byte};
  const size_t operands = command.firstBytes + 2 * command.groupBytes;
  // Places from 10 on, sizes and radii small: every group stays inside the picture area.
  for (size_t i = 0; i < operands; ++i) {
    bytes.push_back(static_cast<uint8_t>(i % 4 < 2 ? 10 + i : 1 + i));
  }
  if (!command.endsPicture) bytes.push_back(picture::command::end);
  return bytes;
}

TEST(PictureItems, EveryCommandOfTheTableReadsBackThroughTheTextForm) {
  for (const picture::Command& command : picture::commands) {
    const std::string name(command.name);
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return std::islower(c); }));
    ASSERT_TRUE(name != "skip" && name != "tail" && name != "partial");
    EXPECT_TRUE(isCommandByte(command.byte));

    const Bytes bytes = sample(command);
    const std::vector<PictureItem> items = splitPicture(bytes);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].kind, ItemKind::command);
    EXPECT_EQ(items[0].command, &command);
    EXPECT_EQ(items[0].size, bytes.size() - (command.endsPicture ? 0 : 1));

    const std::string text = tools::disassemblePicture(bytes);
    EXPECT_EQ(text.rfind(name, 0), 0u) << text;
    EXPECT_EQ(text.find("skip"), std::string::npos) << text;
    const tools::AssembledPicture back = tools::assemblePicture(text);
    EXPECT_TRUE(back.diagnostics.empty()) << text;
    EXPECT_EQ(back.bytes, bytes) << text;
  }
}

TEST(PictureItems, BytesAboveTheFirstCommandThatNameNoneAreSkipped) {
  for (int b = picture::command::first; b <= 0xFF; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    if (isCommandByte(byte)) continue;
    const std::vector<PictureItem> items = splitPicture(Bytes{byte, picture::command::end});
    ASSERT_EQ(items.size(), 2u) << b;
    EXPECT_EQ(items[0].kind, ItemKind::skip) << b;
    EXPECT_TRUE(items[1].is(picture::command::end)) << b;
  }
}

// Random pictures rich in command bytes, against the same pictures rebuilt from their
// command items alone: the interpreter draws the same, and its read position is just past
// the end item of the split, or the extent when there is none.
TEST(PictureItems, TheInterpreterReadsThePicturesAsTheSplitCutsThem) {
  std::mt19937 random(71);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> commandByte(picture::command::first, 0xFF);
  std::uniform_int_distribution<int> percent(0, 99);
  testing::PictureRig rig(display::DisplayKind::pcjr);
  testing::PictureRig rebuilt(display::DisplayKind::pcjr);
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes(static_cast<size_t>(percent(random) % 40));
    for (uint8_t& b : bytes) {
      b = static_cast<uint8_t>(percent(random) < 30 ? commandByte(random) : anyByte(random));
    }
    size_t expected = bytes.size();
    Bytes commands;
    for (const PictureItem& item : splitPicture(bytes)) {
      if (item.kind != ItemKind::command) continue;
      if (item.command->endsPicture) expected = item.offset + 1;
      commands.insert(commands.end(), bytes.begin() + static_cast<std::ptrdiff_t>(item.offset),
                      bytes.begin() + static_cast<std::ptrdiff_t>(item.offset + item.size));
    }
    commands.push_back(picture::command::end);
    for (testing::PictureRig* fresh : {&rig, &rebuilt}) {
      fresh->raster.initDisplay();
      fresh->raster.fillPattern = 0;
    }
    ASSERT_EQ(rig.renderer.drawPicture(bytes, runtime::FillContext::storyPicture), expected)
        << tools::disassemblePicture(bytes);
    rebuilt.renderer.drawPicture(commands, runtime::FillContext::storyPicture);
    ASSERT_EQ(rig.memory(), rebuilt.memory()) << tools::disassemblePicture(bytes);
  }
}

}  // namespace
}  // namespace tale::story
