// The DOS file service (INT 21h 3Ch to 42h) over one story source: the story folder on disk or
// in memory. Every host failure is the call's ordinary failure, -1, without a message: the host
// form of a critical-error handler that fails the call under way.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/story_source.h"

namespace tale::pc {

enum class FileOperation { open, create, read, write, close, remove, seek };

// Test hook: asked before each host operation on the file `name`. No value: the operation
// runs. A value n: the operation fails as a device error would, after n bytes of a read or
// write have been transferred (n is ignored for the other operations).
using FileFaultHook = std::function<std::optional<uint16_t>(FileOperation, std::string_view name)>;

class DosFiles {
 public:
  explicit DosFiles(std::shared_ptr<StorySource> source);
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  int16_t open(std::string_view name, uint8_t access);             // 3Dh
  int16_t create(std::string_view name, uint16_t attributes);      // 3Ch
  int16_t read(int16_t handle, std::span<uint8_t> buffer);         // 3Fh
  int16_t write(int16_t handle, std::span<const uint8_t> buffer);  // 40h
  int16_t close(int16_t handle);                                   // 3Eh
  int16_t remove(std::string_view name);                           // 41h
  // 42h: the new position, or none on failure.
  std::optional<uint32_t> seek(int16_t handle, int32_t offset, uint8_t origin);

  StorySource& source() const { return *source_; }
  void setFaultHook(FileFaultHook hook) { faultHook_ = std::move(hook); }

 private:
  struct OpenFile {
    std::unique_ptr<StoryFile> file;
    std::string name;  // as the program gave it, for the fault hook
  };
  static constexpr int16_t firstHandle = 5;  // 0 to 4 are DOS's standard devices
  int16_t install(std::unique_ptr<StoryFile> file, std::string_view name);
  OpenFile* lookup(int16_t handle);
  std::optional<uint16_t> fault(FileOperation op, std::string_view name) const;

  std::shared_ptr<StorySource> source_;
  std::array<OpenFile, 15> files_{};
  FileFaultHook faultHook_;
};

}  // namespace tale::pc
