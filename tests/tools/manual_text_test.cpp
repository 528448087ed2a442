#include "tools/manual_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tale::tools {
namespace {

TEST(ManualText, FitsEveryKindOfLineToTheWidth) {
  struct Case {
    std::string text;
    std::string fitted;  // at 40 columns
  };
  const Case cases[] = {
      // Prose is filled again, its paragraphs kept apart.
      {"TITLE\n    one two three four five six\n    seven eight nine\n\n    ten\n",
       "TITLE\n    one two three four five six seven\n    eight nine\n\n    ten\n"},
      // A laid-out line's right column, with the lines that carry it on, is filled in place.
      {"  --opt X    what it\n             does when it is given\n  --b        b\n",
       "  --opt X    what it does when it is\n             given\n  --b        b\n"},
      // A name too wide for its column puts what it is below.
      {"  --a-very-long-option-name  its help text\n",
       "  --a-very-long-option-name\n      its help text\n"},
      // More than two columns stay as they are, however long.
      {"    a    b is the one that is far too long    (see c and d)\n",
       "    a    b is the one that is far too long    (see c and d)\n"},
      // A synopsis keeps a form a line, one too long carried on below.
      {"SYNOPSIS\n    tale x FILE [--one] [--two]\n           [--three]\n    tale y\n",
       "SYNOPSIS\n    tale x FILE [--one] [--two]\n        [--three]\n    tale y\n"},
      // A word longer than the line stands alone on it.
      {"    a-word-that-is-far-longer-than-the-whole-line b\n",
       "    a-word-that-is-far-longer-than-the-whole-line\n    b\n"},
      {"", ""},
      {"    no line end", "    no line end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fitManual(c.text, 40), c.fitted);
  }
}

}  // namespace
}  // namespace tale::tools
