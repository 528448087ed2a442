#include "tools/job_pool.h"

#include <algorithm>

namespace tale::tools {

JobPool::JobPool(unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  limit_ = 2 * size_t{threads};
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

JobPool::~JobPool() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool JobPool::add(Job job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < limit_ || failure_; });
  if (failure_) return false;
  queue_.emplace_back(added_++, std::move(job));
  changed_.notify_all();
  return true;
}

Result<void> JobPool::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
  if (failure_) return failure_->second;
  return {};
}

void JobPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;  // closing, with nothing left to do
    auto [number, job] = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    const bool skip = failure_.has_value();  // after a failure nothing more is written
    lock.unlock();
    Result<void> done = skip ? Result<void>() : job();
    lock.lock();
    --running_;
    if (!done && (!failure_ || number < failure_->first)) failure_.emplace(number, done.error());
    changed_.notify_all();
  }
}

}  // namespace tale::tools
