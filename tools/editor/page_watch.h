#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "base/export.h"

namespace tale::tools::editor {

// Whether the editor's pages are gone, so that tale edit may end: never before one first
// beats; then when every page has stopped beating or said it closed. Each page beats by a
// name of its own, so that closing one of two leaves the other served, and a page that closes
// to reload is followed by its new one within a moment.
class TALE_EXPORT PageWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // A page in a background tab may beat only once a minute.
  static constexpr auto beatsMissed = std::chrono::seconds(90);
  // A page that said it closed may be one that reloads: the new one beats within this.
  static constexpr auto afterClose = std::chrono::seconds(3);
  // The pages a browser may hold open at once; past them, those that end first are forgotten.
  static constexpr size_t pagesKept = 64;

  void beat(const std::string& page, Clock::time_point now);
  void closed(const std::string& page, Clock::time_point now);
  bool gone(Clock::time_point now);

 private:
  void until(const std::string& page, Clock::time_point end);

  std::mutex mutex_;
  std::map<std::string, Clock::time_point> ends_;
};

}  // namespace tale::tools::editor
