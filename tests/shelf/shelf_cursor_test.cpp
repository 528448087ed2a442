#include "shelf/shelf_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/key_table.h"

namespace tale::shelf {
namespace {

pc::KeyStroke key(std::string_view name) {
  return *pc::keyStrokeForName(name);
}

TEST(ShelfCursor, KeysMoveThePickAndTypedLettersJump) {
  const std::vector<std::string> titles = {"Lake", "Moss and the Moon", "Moth", "Owl", "The Kite"};
  struct Case {
    std::vector<std::string> keys;
    size_t picked;
  };
  const std::vector<Case> cases = {
      {{}, 0},
      {{"down", "down"}, 2},
      {{"right", "left", "up", "up"}, 0},
      {{"end", "down"}, 4},
      {{"end", "home"}, 0},
      {{"pgdn"}, 3},  // a page of three
      {{"end", "pgup"}, 1},
      {{"o"}, 3},
      {{"O"}, 3},
      {{"m"}, 1},
      {{"m", "m"}, 2},  // the same letter again: the next title with it
      {{"m", "m", "m"}, 1},
      {{"m", "o", "t"}, 2},  // letters typed on make a longer start
      {{"m", "down", "t"}, 4},
      {{"x"}, 0},  // no title with it: the pick stays
      {{"down", "space", "f1"}, 1},
  };
  for (const Case& c : cases) {
    ShelfCursor cursor(titles, 3);
    std::string pressed;
    for (const std::string& name : c.keys) {
      EXPECT_EQ(cursor.press(key(name)), ShelfAction::none) << name;
      pressed += name + " ";
    }
    EXPECT_EQ(cursor.selected(), c.picked) << pressed;
  }
}

// Eight stories in rows of three, as a window's grid shows them: up and down go by a row.
TEST(ShelfCursor, InAGridUpAndDownMoveByARow) {
  struct Case {
    std::vector<std::string> keys;
    size_t picked;
  };
  const std::vector<Case> cases = {
      {{"down"}, 3},
      {{"down", "down"}, 6},
      {{"down", "down", "down"}, 6},            // the last row: the pick stays
      {{"right", "right", "down", "down"}, 7},  // into a shorter row: its last story
      {{"right", "up"}, 1},                     // the first row: the pick stays
      {{"end", "up", "up"}, 1},
      {{"right", "right", "right"}, 3},  // right runs on into the next row
      {{"down", "left"}, 2},
      {{"pgdn"}, 6},  // a page of two rows
      {{"end", "pgup"}, 1},
  };
  for (const Case& c : cases) {
    ShelfCursor cursor({"a", "b", "c", "d", "e", "f", "g", "h"}, 2);
    cursor.setColumns(3);
    std::string pressed;
    for (const std::string& name : c.keys) {
      cursor.press(key(name));
      pressed += name + " ";
    }
    EXPECT_EQ(cursor.selected(), c.picked) << pressed;
  }
}

TEST(ShelfCursor, EnterOpensAndEscLeaves) {
  ShelfCursor cursor({"A", "B"});
  EXPECT_EQ(cursor.press(key("enter")), ShelfAction::open);
  EXPECT_EQ(cursor.press(key("kp-enter")), ShelfAction::open);
  EXPECT_EQ(cursor.press(key("esc")), ShelfAction::leave);
  ShelfCursor empty({});
  EXPECT_EQ(empty.press(key("enter")), ShelfAction::none);
  EXPECT_EQ(empty.press(key("down")), ShelfAction::none);
  EXPECT_EQ(empty.press(key("esc")), ShelfAction::leave);
}

}  // namespace
}  // namespace tale::shelf
