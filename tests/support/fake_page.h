// A page for tests: events scripted on a manual clock, each due some time after the one before,
// and everything the front end shows kept for the test to read. With nothing more scripted the
// page goes away, so that every run ends.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/web/page.h"

namespace tale::testing {

using frontend::web::OpenedStory;
using frontend::web::PageEvent;
using frontend::web::PageEventKind;

struct ScriptedEvent {
  PageEvent event;
  pc::Clock::duration at{};      // from the previous event's delivery; 0 = at once
  std::function<void()> before;  // changes the page's choices as the event is delivered
};

inline ScriptedEvent step(PageEvent event, pc::Clock::duration at = {},
                          std::function<void()> before = {}) {
  return {std::move(event), at, std::move(before)};
}

inline PageEvent key(const char* code, const char* name) {
  return {PageEventKind::key, {code, name, {}, true}};
}
inline PageEvent kind(PageEventKind k) {
  return {k, {}};
}

class FakePage : public frontend::web::Page {
 public:
  pc::Clock::time_point now() override { return time; }

  std::optional<PageEvent> waitForEvent(pc::Clock::time_point deadline) override {
    ++sleeps;
    deadlines.push_back(deadline);
    if (script.empty()) return kind(PageEventKind::closed);
    ScriptedEvent& next = script.front();
    pc::Clock::time_point due = lastDelivery + next.at;
    if (due > deadline) {
      time = deadline;
      return std::nullopt;
    }
    time = std::max(time, due);
    lastDelivery = time;
    if (next.before) next.before();
    PageEvent event = next.event;
    script.pop_front();
    return event;
  }

  void showFrame(const screen::Image& frame, screen::RowBand rows) override {
    frames.push_back(frame);
    frameRows.push_back(rows);
    framesAtWait.push_back(waits);
  }
  void showText(const std::string& utf8) override { texts.push_back(utf8); }
  void showMessage(const std::string& line) override { messages.push_back(line); }
  void keyWaitBegan(pc::KeyWait) override { ++waits; }

  pc::MachineKind machine() override { return machineKind; }
  screen::ScreenOptions screenOptions() override { return options; }
  std::optional<OpenedStory> takeOpenedStory() override {
    std::optional<OpenedStory> taken = std::move(opened);
    opened.reset();
    return taken;
  }

  pc::Clock::time_point time{};
  pc::Clock::time_point lastDelivery{};
  std::deque<ScriptedEvent> script;
  std::vector<screen::Image> frames;
  std::vector<screen::RowBand> frameRows;  // the rows each frame says changed
  std::vector<size_t> framesAtWait;        // the key waits begun when each frame was shown
  std::vector<std::string> texts;
  std::vector<std::string> messages;
  std::vector<pc::Clock::time_point> deadlines;
  size_t waits = 0;
  size_t sleeps = 0;
  pc::MachineKind machineKind = pc::MachineKind::cga;
  screen::ScreenOptions options{};
  std::optional<OpenedStory> opened;
};

}  // namespace tale::testing
