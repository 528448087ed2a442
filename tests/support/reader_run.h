// A whole reading in a test: a story folder in a temporary directory, a machine, scripted keys,
// and what the screen showed at each key wait.
#pragma once

#include <string>
#include <vector>

#include "pc/key_table.h"
#include "pc/machine.h"
#include "reader/reader.h"
#include "story/disk_folder.h"
#include "support/fake_host.h"
#include "support/screen_text.h"
#include "support/temp_folder.h"

namespace tale::testing {

struct WaitSnapshot {
  pc::KeyWait kind;
  pc::TextGrid grid;
  std::vector<uint8_t> video;
  std::string row(int r) const { return rowText(grid, r); }
  std::string trimmed(int r) const { return rowTrimmed(grid, r); }
};

class ReaderRun {
 public:
  explicit ReaderRun(pc::MachineKind kind = pc::MachineKind::cga) : kind_(kind) {}

  TempFolder folder;
  std::vector<WaitSnapshot> waits;
  int status = -1;
  // Called at each wait before the snapshot is taken, with the wait's number from 1 on.
  std::function<void(size_t)> beforeWait;
  // Called with the fresh machine before the run starts (to set a file fault hook, say).
  std::function<void(pc::Machine&)> beforeRun;

  // Runs with the keys named as in a key list ("esc", "enter", "y", ...).
  int run(const std::vector<std::string>& keys, std::string_view tail = "") {
    pc::MachineConfig config{story::diskFolder(folder.path())};
    config.kind = kind_;
    machine_ = std::make_unique<pc::Machine>(config);
    if (beforeRun) beforeRun(*machine_);
    FakeHost host;
    for (const auto& name : keys) host.script.push_back({*pc::keyStrokeForName(name), {}});
    host.onWait = [&](size_t n, pc::KeyWait kind) {
      if (beforeWait) beforeWait(n);
      auto memory = machine_->video.memory();
      waits.push_back({kind, machine_->text.shadowGrid(), {memory.begin(), memory.end()}});
    };
    status = reader::runProgram(*machine_, host, tail);
    return status;
  }
  const pc::Machine& machine() const { return *machine_; }

 private:
  pc::MachineKind kind_;
  std::unique_ptr<pc::Machine> machine_;
};

}  // namespace tale::testing
