/*
 * Follows a picture's text through the editor: a reading turns it into commands with lines,
 * handles, marks and a byte budget, and an edit gives back a new text. Edits take the text
 * together with its reading and a command's index, so both must belong to the same text. What to
 * write is passed as command bytes, made by the builder functions or by moving a handle, and comes
 * out as a line of text.
 */
#include "tools/editor/picture_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tale::tools::editor {
namespace {

EditedPicture read(std::string_view text) {
  return readPicture(text, {});
}

constexpr std::string_view house =
    "; a house\n"
    "  rects 60,70 40,30   ; the walls\n"
    "polyline 56,70 80,50 104,70\n"
    "fill 6 80,60\n"
    "end\n";

TEST(PictureEditing, ReadsEachCommandWithItsLineAndHandles) {
  const EditedPicture p = read(house);
  ASSERT_TRUE(p.assembled.ok());
  ASSERT_EQ(p.commands.size(), 3u);
  EXPECT_EQ(p.commands[0].line, 2);
  EXPECT_EQ(p.commands[2].line, 4);
  for (const EditedCommand& c : p.commands) EXPECT_TRUE(c.ownLine) << c.line;
  // A rectangle's corner and its far corner; a polyline's points; a fill's seed.
  auto at = [](const EditedCommand& c) {
    std::vector<Point> points;
    for (const Handle& h : c.handles) points.push_back(h.at);
    return points;
  };
  // The text gives a rectangle as corner and size, the handles as two corners: 60,70 with size
  // 40,30 ends at 100,100.
  EXPECT_EQ(at(p.commands[0]), (std::vector<Point>{{60, 70}, {100, 100}}));
  EXPECT_EQ(at(p.commands[1]), (std::vector<Point>{{56, 70}, {80, 50}, {104, 70}}));
  EXPECT_EQ(at(p.commands[2]), (std::vector<Point>{{80, 60}}));
  EXPECT_EQ(p.budget.used, p.assembled.bytes.size());
  EXPECT_FALSE(p.budget.nearLimit);
}

TEST(PictureEditing, ACommandThatRunsOnIntoTheNextLineIsNotItsLinesAlone) {
  // The reader takes the skipped bytes as another point of the polyline above.
  const EditedPicture p = read("polyline 1,1 2,2\nskip 03 03\nend\n");
  ASSERT_EQ(p.commands.size(), 1u);
  // The polyline has three points but its line spells only two, so rewriting that line alone would
  // leave the skipped bytes to join the new command.
  EXPECT_FALSE(p.commands[0].ownLine);
  EXPECT_EQ(p.commands[0].handles.size(), 3u);
  // Its line is left as it is.
  EXPECT_EQ(withCommandChanged("polyline 1,1 2,2\nskip 03 03\nend\n", p, 0,
                               polylineThrough(std::vector<Point>{{5, 5}, {6, 6}})),
            "polyline 1,1 2,2\nskip 03 03\nend\n");
}

TEST(PictureEditing, ATextWithErrorsHasNoCommands) {
  const EditedPicture p = read("rects 1,2\nend\n");
  EXPECT_FALSE(p.assembled.ok());
  // One faulty line empties the whole list, so no command index is valid until the text assembles.
  EXPECT_TRUE(p.commands.empty());
}

TEST(PictureEditing, AddsACommandBeforeTheEndOrAfterTheOneChosen) {
  const EditedPicture p = read(house);
  const std::vector<uint8_t> dot = fillFrom(3, {5, 6});
  AddedCommand beforeEnd = withCommandAdded(house, p, dot, std::nullopt);
  EXPECT_EQ(beforeEnd.line, 5);
  EXPECT_NE(beforeEnd.text.find("fill 6 80,60\nfill 3 5,6\nend\n"), std::string::npos)
      << beforeEnd.text;
  AddedCommand afterFirst = withCommandAdded(house, p, dot, 0);
  EXPECT_EQ(afterFirst.line, 3);
  EXPECT_NE(afterFirst.text.find("; the walls\nfill 3 5,6\npolyline"), std::string::npos)
      << afterFirst.text;
  // Without an end, at the end, blank lines staying behind it.
  const std::string open = "rects 1,1 2,2\n\n";
  AddedCommand atEnd = withCommandAdded(open, read(open), dot, std::nullopt);
  EXPECT_EQ(atEnd.text, "rects 1,1 2,2\nfill 3 5,6\n\n");
  AddedCommand intoNothing = withCommandAdded("", read(""), dot, std::nullopt);
  EXPECT_EQ(intoNothing.text, "fill 3 5,6\n");
}

TEST(PictureEditing, RewritesALineKeepingItsIndentAndComment) {
  const EditedPicture p = read(house);
  // Handle 1 is the far corner: moved to 120,90 from a corner at 60,70, it leaves a size of 60,20.
  const std::string moved = withCommandChanged(house, p, 0, withHandleMoved(p, 0, 1, {120, 90}));
  EXPECT_NE(moved.find("\n  rects 60,70 60,20   ; the walls\n"), std::string::npos) << moved;
  const std::string text = "fill 6 80,60;seed\r\nend\n";
  const EditedPicture q = read(text);
  // A comment set right against the command gets a blank before it, and the line keeps its
  // carriage return.
  EXPECT_EQ(withCommandChanged(text, q, 0, withHandleMoved(q, 0, 0, {1, 2})),
            "fill 6 1,2 ;seed\r\nend\n");
}

TEST(PictureEditing, HandlesMoveOrSizeTheirCommand) {
  const std::string text = "rects 10,10 5,5\nellipses 50,50 4,3\nend\n";
  const EditedPicture p = read(text);
  struct Case {
    size_t command;
    size_t handle;
    Point to;
    std::vector<uint8_t> bytes;
  } cases[] = {
      // The corner moves the rectangle, its far corner sizes it (never below 0).
      {0, 0, {20, 30}, rectangleBetween({20, 30}, {25, 35})},
      {0, 1, {30, 12}, rectangleBetween({10, 10}, {30, 12})},
      {0, 1, {2, 2}, rectangleBetween({10, 10}, {10, 10})},
      // The centre moves the ellipse, the edge sets its radii either side.
      {1, 0, {60, 40}, ellipseAround({60, 40}, {64, 43})},
      {1, 1, {40, 58}, ellipseAround({50, 50}, {60, 58})},
  };
  // Moving a handle returns bytes and leaves the reading alone, so each row starts from the
  // original shapes. In the last row the edge at 40,58 lies 10 and 8 from the centre 50,50, which
  // become the radii whichever side it is on.
  for (const Case& c : cases) {
    EXPECT_EQ(withHandleMoved(p, c.command, c.handle, c.to), c.bytes)
        << c.command << " " << c.handle;
  }
}

TEST(PictureEditing, NewCommandsFromThePointer) {
  // The corners may come in any order: the smaller coordinates, 10 and 20, become the corner and
  // the differences, 20 and 20, the size.
  EXPECT_EQ(rectangleBetween({30, 20}, {10, 40}),
            (std::vector<uint8_t>{picture::command::rectangles, 10, 20, 20, 20}));
  EXPECT_EQ(ellipseAround({30, 20}, {25, 28}),
            (std::vector<uint8_t>{picture::command::ellipses, 30, 20, 5, 8}));
  // A coordinate is one byte, so a pointer outside its range is held to the nearest end: -4
  // becomes 0 and 300 becomes 255.
  EXPECT_EQ(polylineThrough(std::vector<Point>{{-4, 3}, {300, 9}}),
            (std::vector<uint8_t>{picture::command::polyline, 0, 3, 255, 9}));
  EXPECT_EQ(fillFrom(4, {7, 8}), (std::vector<uint8_t>{picture::command::fill, 4, 7, 8}));
}

TEST(PictureEditing, DeletesAndReordersByWholeLines) {
  const EditedPicture p = read(house);
  EXPECT_EQ(withCommandDeleted(house, p, 1),
            "; a house\n  rects 60,70 40,30   ; the walls\nfill 6 80,60\nend\n");
  // The step of -1 swaps command 2 with the one before it, and the comment line and the end stay
  // in place.
  EXPECT_EQ(withCommandMoved(house, p, 2, -1),
            "; a house\n  rects 60,70 40,30   ; the walls\nfill 6 80,60\n"
            "polyline 56,70 80,50 104,70\nend\n");
  // Nothing before the first.
  EXPECT_EQ(withCommandMoved(house, p, 0, -1), house);
}

TEST(PictureEditing, FindsTheLastCommandDrawnNearAPoint) {
  const EditedPicture p = read(house);
  struct Case {
    Point at;
    std::optional<size_t> command;
  } cases[] = {
      {{60, 85}, 0},   // the walls' left side
      {{99, 101}, 0},  // near their far corner
      {{68, 61}, 1},   // on the roof's slope
      {{80, 61}, 2},   // the seed
      {{30, 20}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The reach is 1.5: 99,101 is about 1.4 from the corner 100,100 and still counts. At x 68 the
    // roof's slope is at y 60, one above the point asked for.
    EXPECT_EQ(commandAt(p, c.at, 1.5), c.command) << c.at.x << "," << c.at.y;
  }
}

TEST(PictureEditing, MarksTheFaultsOfPointsAndCountsTheBytes) {
  const EditedPicture p = read("polyline 10,10 150,140\nend\n");
  ASSERT_EQ(p.marks.size(), 1u);
  // Only the point outside is marked, at its own place; 10,10 gets no mark.
  EXPECT_EQ(p.marks[0].at, (Point{150, 140}));
  EXPECT_NE(p.marks[0].message.find("beyond the picture area"), std::string::npos);
  std::string many;
  for (int i = 0; i < 194; ++i) many += "polyline 1,1 2,2\n";  // 5 bytes each
  // 194 lines of 5 bytes make 970, which is near the limit but not over it; twice that is over.
  EXPECT_TRUE(read(many).budget.nearLimit);
  EXPECT_TRUE(read(many + many).budget.overLimit);
  EXPECT_FALSE(read(many).budget.overLimit);
}

}  // namespace
}  // namespace tale::tools::editor
