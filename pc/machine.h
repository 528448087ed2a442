// One emulated PC: memory, the DOS file service over the story's files, the video adapter, the
// BIOS text service, the BIOS key buffer and the model byte. Built fresh for every run and
// every test; it knows nothing of stories.
#pragma once

#include <memory>
#include <utility>

#include "pc/bios_text.h"
#include "pc/dos_files.h"
#include "pc/key_buffer.h"
#include "pc/memory.h"
#include "pc/story_source.h"
#include "pc/video_adapter.h"

namespace tale::pc {

struct MachineConfig {
  // Where the DOS file service finds its files; none at all unless one is given.
  std::shared_ptr<StorySource> story = noStory();
  MachineKind kind = MachineKind::cga;
  MemoryLayout memory{};
};

class Machine {
 public:
  explicit Machine(const MachineConfig& config)
      : memory(config.memory), files(config.story), video(config.kind), text(video) {}
  // The same on the memory of an earlier machine (which keeps its layout), cleared: for a
  // caller that runs many short programs, to whom a new 640 KB for each would cost the most.
  Machine(const MachineConfig& config, Memory&& earlier)
      : memory(std::move(earlier)), files(config.story), video(config.kind), text(video) {
    memory.clear();
  }

  // The BIOS ROM's model byte at F000:FFFE.
  uint8_t readModelByte() const { return modelByteOf(video.kind()); }

  Memory memory;
  DosFiles files;
  VideoAdapter video;
  BiosText text;
  KeyBuffer keys;
};

}  // namespace tale::pc
