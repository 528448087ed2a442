#include "tools/job_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace tale::tools {
namespace {

// Many more jobs than the queue holds, on one worker and on several: each runs once.
TEST(JobPool, RunsEveryJobOnceWhateverTheWorkers) {
  for (unsigned threads : {1u, 4u}) {
    std::vector<std::atomic<int>> runs(200);
    JobPool pool(threads);
    for (std::atomic<int>& count : runs) {
      ASSERT_TRUE(pool.add([&count] {
        ++count;
        return Result<void>();
      }));
    }
    ASSERT_TRUE(pool.finish().ok());
    for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1) << threads;
  }
}

// Job 3 fails only after job 5 has: the failure given is job 3's, the earlier one; and once a
// failure is known no more jobs are taken.
TEST(JobPool, GivesTheEarliestFailureAndThenTakesNoMore) {
  JobPool pool(4);
  std::atomic<bool> laterFailed{false};
  std::atomic<int> ranAfter{0};
  for (int number = 0; number < 6; ++number) {
    ASSERT_TRUE(pool.add([number, &laterFailed]() -> Result<void> {
      if (number == 5) {
        laterFailed = true;
        return Failure{"five"};
      }
      if (number == 3) {
        while (!laterFailed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Failure{"three"};
      }
      return {};
    }));
  }
  Result<void> result = pool.finish();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "three");
  EXPECT_FALSE(pool.add([&ranAfter] {
    ++ranAfter;
    return Result<void>();
  }));
  EXPECT_FALSE(pool.finish().ok());
  EXPECT_EQ(ranAfter.load(), 0);
}

}  // namespace
}  // namespace tale::tools
