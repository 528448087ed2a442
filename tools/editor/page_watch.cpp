/*
 * Keeps one end time for each page; a beat or a close overwrites it, so a later beat revives a
 * closed page.
 */
#include "tools/editor/page_watch.h"

#include <algorithm>

namespace tale::tools::editor {

void PageWatch::beat(const std::string& page, Clock::time_point now) {
  until(page, now + beatsMissed);
}

void PageWatch::closed(const std::string& page, Clock::time_point now) {
  until(page, now + afterClose);
}

bool PageWatch::gone(Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  // An empty map means no page has beaten yet, which all_of alone would report as gone.
  return !ends_.empty() &&
         std::ranges::all_of(ends_, [&](const auto& page) { return now >= page.second; });
}

void PageWatch::until(const std::string& page, Clock::time_point end) {
  const std::lock_guard lock(mutex_);
  ends_[page] = end;
  // A 65th page pushes out the earliest end.
  while (ends_.size() > pagesKept) {
    ends_.erase(std::ranges::min_element(
        ends_, [](const auto& a, const auto& b) { return a.second < b.second; }));
  }
}

}  // namespace tale::tools::editor
