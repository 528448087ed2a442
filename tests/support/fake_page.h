// A page for tests: events scripted on a manual clock, each due some time after the one before,
// and everything the front end shows kept for the test to read. With nothing more scripted the
// page goes away, so that every run ends.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

#include "frontend/web/page.h"

namespace tale::testing {

using frontend::web::OpenedItem;
using frontend::web::PageEvent;
using frontend::web::PageEventKind;
using frontend::web::ShelfTile;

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

// What a test gives the page: a folder or files, each with its bytes.
struct GivenFile {
  std::string path;
  std::vector<uint8_t> bytes;
};
struct Given {
  std::string name;
  bool folder = true;
  std::vector<GivenFile> files;
};

inline std::vector<uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

// Raw deflate data's first `limit` bytes, as the browser's DecompressionStream gives them.
inline std::optional<std::vector<uint8_t>> inflateRaw(std::span<const uint8_t> data, size_t limit) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
  std::vector<uint8_t> out(limit);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int status = Z_OK;
  while (z.avail_out > 0 && status == Z_OK) status = inflate(&z, Z_NO_FLUSH);
  const bool good = status == Z_STREAM_END || (status == Z_OK && z.avail_out == 0) ||
                    (status == Z_BUF_ERROR && z.avail_out == 0);
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  if (!good) return std::nullopt;
  return out;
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
  void sayAloud(const std::string& utf8) override { said.push_back(utf8); }
  void showMessage(const std::string& line) override { messages.push_back(line); }
  void keyWaitBegan(pc::KeyWait) override { ++waits; }

  void showShelf(const std::string& heading, const std::vector<ShelfTile>& tiles) override {
    shelfHeading = heading;
    shelfTitles.clear();
    for (const ShelfTile& tile : tiles) {
      shelfTitles.emplace_back(tile.title);
      bannerSizes.push_back({tile.banner->width, tile.banner->height});
    }
    shelfShown = true;
  }
  void pickOnShelf(size_t index) override { shelfPicks.push_back(index); }
  void hideShelf() override { shelfShown = false; }
  size_t shelfColumns() override { return 3; }

  pc::MachineKind machine() override { return machineKind; }
  screen::ScreenOptions screenOptions() override { return options; }
  std::optional<OpenedItem> takeOpened() override {
    if (!opened) return std::nullopt;
    current = std::move(*opened);
    opened.reset();
    OpenedItem item{current->name, current->folder, {}};
    for (const GivenFile& file : current->files)
      item.files.push_back({file.path, file.bytes.size()});
    return item;
  }
  std::optional<std::vector<uint8_t>> readFile(size_t file, uint64_t offset,
                                               size_t length) override {
    ++fileReads;
    const std::vector<uint8_t>& bytes = current->files.at(file).bytes;
    if (offset > bytes.size()) return std::nullopt;
    const size_t n = std::min<size_t>(length, bytes.size() - offset);
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                bytes.begin() + static_cast<std::ptrdiff_t>(offset + n));
  }
  std::optional<std::vector<uint8_t>> inflateFile(size_t file, uint64_t offset, uint64_t compressed,
                                                  size_t limit) override {
    const std::vector<uint8_t>& bytes = current->files.at(file).bytes;
    if (offset > bytes.size() || compressed > bytes.size() - offset) return std::nullopt;
    return inflateRaw(std::span(bytes).subspan(offset, compressed), limit);
  }

  pc::Clock::time_point time{};
  pc::Clock::time_point lastDelivery{};
  std::deque<ScriptedEvent> script;
  std::vector<screen::Image> frames;
  std::vector<screen::RowBand> frameRows;  // the rows each frame says changed
  std::vector<size_t> framesAtWait;        // the key waits begun when each frame was shown
  std::vector<std::string> texts;
  std::vector<std::string> said;  // what each key wait gave to be read aloud
  std::vector<std::string> messages;
  std::vector<pc::Clock::time_point> deadlines;
  size_t waits = 0;
  size_t sleeps = 0;
  pc::MachineKind machineKind = pc::MachineKind::cga;
  screen::ScreenOptions options{};
  std::optional<Given> opened;   // given, until the front end takes it
  std::optional<Given> current;  // taken last, read from
  size_t fileReads = 0;
  bool shelfShown = false;
  std::string shelfHeading;
  std::vector<std::string> shelfTitles;
  std::vector<std::pair<int, int>> bannerSizes;
  std::vector<size_t> shelfPicks;
};

}  // namespace tale::testing
