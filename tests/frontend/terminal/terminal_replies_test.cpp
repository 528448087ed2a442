#include "frontend/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tale::frontend::terminal {
namespace {

TEST(TerminalReplies, AnswersAreFoundAmongTypedBytes) {
  const std::string da = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
  struct Case {
    std::string bytes;
    std::optional<std::string> attributes;
    std::optional<screen::PixelSize> geometry;
    std::string typed;
  } cases[] = {
      // xterm as a VT340, asked the largest sixel image and then its attributes.
      {"\x1b[?2;0;1000;1000S" + da, da, screen::PixelSize{1000, 1000}, ""},
      {"a\x1b[?2;0;1000;850Sb" + da + "c", da, screen::PixelSize{1000, 850}, "abc"},
      // A terminal that does not know the question answers the attributes alone.
      {da, da, std::nullopt, ""},
      // One that says it cannot, or gives no size.
      {"\x1b[?2;1;0S" + da, da, std::nullopt, ""},
      {"\x1b[?2;0;0;600S" + da, da, std::nullopt, ""},
      {"\x1b[?2;0;1000S" + da, da, std::nullopt, ""},
      {"\x1b[?1;0;1024S" + da, da, std::nullopt, ""},  // the colour registers
      // Keys' sequences are typed; an answer cut short is not yet one.
      {"\x1b[A\x1b[?2;0;800;600S", std::nullopt, screen::PixelSize{800, 600}, "\x1b[A"},
      {"\x1b[?2;0;10", std::nullopt, std::nullopt, "\x1b[?2;0;10"},
      {"\x1b[?5~x", std::nullopt, std::nullopt, "\x1b[?5~x"},
      {"", std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const TerminalReplies replies = findReplies(c.bytes);
    EXPECT_EQ(replies.attributes, c.attributes);
    EXPECT_EQ(replies.sixelGeometry, c.geometry);
    EXPECT_EQ(replies.typed, c.typed);
  }
}

}  // namespace
}  // namespace tale::frontend::terminal
