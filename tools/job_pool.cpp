/*
 * Runs queued jobs on a fixed set of threads, with one mutex over the queue, the counters and the
 * recorded failure. add() numbers a job and queues it at the back, work() takes it from the front
 * and runs it with the mutex released, and finish() waits until nothing is queued or running.
 * After a failure add() refuses new jobs, while the workers still empty the queue without running
 * what they take, so that finish() can return.
 */
#include "tools/job_pool.h"

#include <sched.h>

#include <algorithm>

namespace tale::tools {

unsigned usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return std::max(1, CPU_COUNT(&cores));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

JobPool::JobPool(unsigned threads) {
  if (threads == 0) threads = usableCores();
  limit_ = 2 * size_t{threads};
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this, i] { work(i); });
}

JobPool::~JobPool() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    queue_.clear();
  }
  jobWaiting_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool JobPool::add(Job job) {
  std::unique_lock lock(mutex_);
  jobTaken_.wait(lock, [this] { return queue_.size() < limit_ || failure_; });
  if (failure_) return false;
  queue_.emplace_back(added_++, std::move(job));
  lock.unlock();
  jobWaiting_.notify_one();
  return true;
}

Result<void> JobPool::finish() {
  std::unique_lock lock(mutex_);
  jobTaken_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
  if (!failure_) return {};
  if (const auto* thrown = std::get_if<std::exception_ptr>(&failure_->second)) {
    std::rethrow_exception(*thrown);
  }
  return std::get<Failure>(failure_->second);
}

void JobPool::noteFailure(size_t number, JobFailure failure) {
  // Jobs end in any order, so the lowest number wins: if job 5 fails first and job 3, already
  // running, fails after it, job 3 replaces it.
  if (!failure_ || number < failure_->first) failure_.emplace(number, std::move(failure));
}

void JobPool::work(unsigned worker) {
  std::unique_lock lock(mutex_);
  for (;;) {
    jobWaiting_.wait(lock, [this] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;  // closing, with nothing left to do
    auto [number, job] = std::move(queue_.front());
    queue_.pop_front();
    // Counted under the same lock that took the job, or finish() could find the queue empty and
    // nothing running while this job is still to run.
    ++running_;
    const bool skip = failure_.has_value();  // after a failure nothing more is written
    lock.unlock();
    jobTaken_.notify_all();  // room for the next job
    std::optional<JobFailure> failed;
    if (!skip) {
      try {
        if (Result<void> done = job(worker); !done) failed.emplace(done.error());
      } catch (...) {
        failed.emplace(std::current_exception());
      }
    }
    job = nullptr;  // what the job holds goes here, outside the lock
    lock.lock();
    --running_;
    if (failed) noteFailure(number, std::move(*failed));
    if (failed || (queue_.empty() && running_ == 0)) jobTaken_.notify_all();
  }
}

}  // namespace tale::tools
