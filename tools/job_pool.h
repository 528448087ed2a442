// Jobs that may each fail, run on every core: the export encodes and writes its screens this
// way while the story reads on. Few jobs wait at a time, so memory stays bounded whatever the
// story's length; once one fails no more are taken, and finish() names the earliest failure.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/result.h"

namespace tale::tools {

class JobPool {
 public:
  using Job = std::function<Result<void>()>;

  // `threads` workers, 0 meaning one a core.
  explicit JobPool(unsigned threads = 0);
  // Waits for the jobs already taken.
  ~JobPool();
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  // Queues a job, waiting while the queue is full; false (and the job dropped) once a job has
  // failed.
  bool add(Job job);
  // Waits for every job; the failure of the earliest job that failed, by the order added.
  Result<void> finish();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<size_t, Job>> queue_;
  size_t limit_ = 0;    // jobs waiting at most
  size_t added_ = 0;    // jobs added, numbering them
  size_t running_ = 0;  // jobs taken and not finished
  bool closing_ = false;
  std::optional<std::pair<size_t, Failure>> failure_;  // the earliest failed job and why
  std::vector<std::thread> workers_;
};

}  // namespace tale::tools
