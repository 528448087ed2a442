// Jobs that may each fail, run on every core: the export renders, encodes and writes its
// screens this way while the story reads on. Few jobs wait at a time, so memory stays bounded
// whatever the story's length; once one fails no more are taken, and finish() gives the
// earliest failure, an exception that a job threw included, on the caller's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "base/result.h"

namespace tale::tools {

// The cores this process may run on (a taskset or a container's share), at least 1.
unsigned usableCores();

class JobPool {
 public:
  // Told the number of the worker that runs it (below threads()), for what a job keeps a
  // thread, such as a renderer's tables.
  using Job = std::function<Result<void>(unsigned worker)>;

  // `threads` workers, 0 meaning one a usable core.
  explicit JobPool(unsigned threads = 0);
  unsigned threads() const { return static_cast<unsigned>(workers_.size()); }
  // Waits for the jobs already taken; those still waiting are dropped.
  ~JobPool();
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  // Queues a job, waiting while the queue is full; false (and the job dropped) once a job has
  // failed.
  bool add(Job job);
  // Waits for every job, then gives the earliest job's failure, by the order added; when that
  // job threw, its exception is thrown here.
  Result<void> finish();

 private:
  // Why a job did not succeed: what it returned, or what it threw.
  using JobFailure = std::variant<Failure, std::exception_ptr>;

  void work(unsigned worker);
  void noteFailure(size_t number, JobFailure failure);

  std::mutex mutex_;
  std::condition_variable jobWaiting_;  // a job was queued, or the pool closes
  std::condition_variable jobTaken_;    // room in the queue, a job done or a failure
  std::deque<std::pair<size_t, Job>> queue_;
  size_t limit_ = 0;    // jobs waiting at most
  size_t added_ = 0;    // jobs added, numbering them
  size_t running_ = 0;  // jobs taken and not finished
  bool closing_ = false;
  std::optional<std::pair<size_t, JobFailure>> failure_;  // the earliest failed job and why
  std::vector<std::thread> workers_;
};

}  // namespace tale::tools
