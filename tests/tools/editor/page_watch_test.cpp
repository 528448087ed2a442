#include "tools/editor/page_watch.h"

#include <gtest/gtest.h>

#include <string>

namespace tale::tools::editor {
namespace {

using std::chrono::seconds;
using Clock = PageWatch::Clock;

const Clock::time_point start{};

TEST(PageWatch, StaysUntilEveryPageIsGone) {
  PageWatch watch;
  // Before any page beats, a page that is slow to load is waited for.
  EXPECT_FALSE(watch.gone(start + seconds(3600)));
  watch.beat("a", start);
  EXPECT_FALSE(watch.gone(start + PageWatch::beatsMissed - seconds(1)));
  EXPECT_TRUE(watch.gone(start + PageWatch::beatsMissed));
  // A second page keeps it when the first closes.
  watch.beat("a", start);
  watch.beat("b", start + seconds(1));
  watch.closed("a", start + seconds(2));
  EXPECT_FALSE(watch.gone(start + seconds(2) + PageWatch::afterClose));
  watch.closed("b", start + seconds(3));
  EXPECT_FALSE(watch.gone(start + seconds(3) + PageWatch::afterClose - seconds(1)));
  EXPECT_TRUE(watch.gone(start + seconds(3) + PageWatch::afterClose));
}

TEST(PageWatch, AReloadedPageIsTheNextToBeat) {
  PageWatch watch;
  watch.beat("old", start);
  watch.closed("old", start + seconds(10));
  watch.beat("new", start + seconds(11));
  EXPECT_FALSE(watch.gone(start + seconds(60)));
  EXPECT_TRUE(watch.gone(start + seconds(11) + PageWatch::beatsMissed));
}

TEST(PageWatch, ForgetsTheFirstToEndPastThePagesKept) {
  PageWatch watch;
  watch.beat("open", start + seconds(100));
  for (size_t i = 0; i < PageWatch::pagesKept * 2; ++i) {
    watch.closed("closed " + std::to_string(i), start);
  }
  // The page still open is kept, whatever else was named.
  EXPECT_FALSE(watch.gone(start + seconds(100) + PageWatch::beatsMissed - seconds(1)));
  EXPECT_TRUE(watch.gone(start + seconds(100) + PageWatch::beatsMissed));
}

}  // namespace
}  // namespace tale::tools::editor
