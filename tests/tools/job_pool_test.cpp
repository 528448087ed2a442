#include "tools/job_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <new>
#include <vector>

namespace tale::tools {
namespace {

// Many more jobs than the queue holds, on one worker and on several: each runs once.
TEST(JobPool, RunsEveryJobOnceWhateverTheWorkers) {
  for (unsigned threads : {1u, 4u}) {
    std::vector<std::atomic<int>> runs(200);
    JobPool pool(threads);
    for (std::atomic<int>& count : runs) {
      ASSERT_TRUE(pool.add([&count](unsigned) {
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
    ASSERT_TRUE(pool.add([number, &laterFailed](unsigned) -> Result<void> {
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
  EXPECT_FALSE(pool.add([&ranAfter](unsigned) {
    ++ranAfter;
    return Result<void>();
  }));
  EXPECT_FALSE(pool.finish().ok());
  EXPECT_EQ(ranAfter.load(), 0);
}

// A job that throws reaches the caller of finish() as that exception, on the caller's thread,
// whenever it is the earliest job to fail; a failure returned by an earlier job comes first.
TEST(JobPool, CarriesAThrownExceptionToTheCaller) {
  struct Case {
    int throws;   // the job that throws std::bad_alloc
    int returns;  // the job that returns a failure
    bool thrownFirst;
  };
  const Case cases[] = {{1, 3, true}, {3, 1, false}};
  for (const Case& c : cases) {
    JobPool pool(2);
    for (int number = 0; number < 5; ++number) {
      // Once a job has failed the later ones are refused.
      pool.add([number, c](unsigned) -> Result<void> {
        if (number == c.throws) throw std::bad_alloc();
        if (number == c.returns) return Failure{"returned"};
        return {};
      });
    }
    if (c.thrownFirst) {
      EXPECT_THROW((void)pool.finish(), std::bad_alloc);
      EXPECT_THROW((void)pool.finish(), std::bad_alloc);  // asked again, the same
    } else {
      Result<void> result = pool.finish();
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().message, "returned");
    }
  }
}

// Jobs still queued when the pool goes are dropped, not run: a caller leaving on an exception
// does not wait for the rest of its work.
TEST(JobPool, DropsTheWaitingJobsWhenDestroyed) {
  std::atomic<int> ran{0};
  std::atomic<bool> release{false};
  std::thread releaser;
  {
    JobPool pool(1);
    for (int number = 0; number < 3; ++number) {
      ASSERT_TRUE(pool.add([&](unsigned) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++ran;
        return Result<void>();
      }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the first is taken
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      release = true;
    });
  }
  releaser.join();
  EXPECT_LE(ran.load(), 1);
}

// The pool sizes itself to the cores this process may use, not to the machine's.
TEST(JobPool, CountsTheCoresThisProcessMayUse) {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  ASSERT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
  EXPECT_EQ(usableCores(), static_cast<unsigned>(CPU_COUNT(&cores)));
}

}  // namespace
}  // namespace tale::tools
