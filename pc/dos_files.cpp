/*
 * Serves DOS file calls by turning small integer handles into files opened from one story source.
 * Opening or creating a file puts it in a fixed table, and reading, writing, seeking and closing
 * look it up there by handle. Each operation asks the fault hook before it touches the host, so a
 * test can make it fail. Host failures, bad handles and a full table come back as the call's
 * failure value.
 */
#include "pc/dos_files.h"

#include <algorithm>

namespace tale::pc {

// A null source is swapped for noStory(), because the calls below use source_ without testing it.
DosFiles::DosFiles(std::shared_ptr<StorySource> source)
    : source_(source ? std::move(source) : noStory()) {}

std::optional<uint16_t> DosFiles::fault(FileOperation op, std::string_view name) const {
  return faultHook_ ? faultHook_(op, name) : std::nullopt;
}

// Takes the lowest free slot, so a closed handle's number is the next to be reused if no lower one
// is free.
int16_t DosFiles::install(std::unique_ptr<StoryFile> file, std::string_view name) {
  for (size_t i = 0; i < files_.size(); ++i) {
    if (!files_[i].file) {
      files_[i] = {std::move(file), std::string(name)};
      return static_cast<int16_t>(firstHandle + i);
    }
  }
  return -1;  // DOS: too many open files; the file closes as it goes
}

DosFiles::OpenFile* DosFiles::lookup(int16_t handle) {
  // With 15 slots the valid handles are 5 to 19: 5 is slot 0, 19 is slot 14, and 4 or 20 is
  // refused before the subtraction can index outside the table.
  if (handle < firstHandle || handle >= firstHandle + static_cast<int>(files_.size())) {
    return nullptr;
  }
  OpenFile& f = files_[static_cast<size_t>(handle - firstHandle)];
  return f.file ? &f : nullptr;
}

int16_t DosFiles::open(std::string_view name, uint8_t access) {
  if (fault(FileOperation::open, name)) return -1;
  static constexpr FileAccess accesses[] = {FileAccess::read, FileAccess::write,
                                            FileAccess::readWrite};
  // Must precede the indexing below, as the table has entries only for 0, 1 and 2.
  if (access > 2) return -1;
  OpenedFile opened = source_->open(name, accesses[access]);
  if (!opened.file) return -1;
  return install(std::move(opened.file), name);
}

int16_t DosFiles::create(std::string_view name, uint16_t attributes) {
  (void)attributes;  // DOS attributes (read-only, hidden, ...) have no host meaning here
  if (fault(FileOperation::create, name)) return -1;
  OpenedFile created = source_->create(name);
  if (!created.file) return -1;
  return install(std::move(created.file), name);
}

int16_t DosFiles::read(int16_t handle, std::span<uint8_t> buffer) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  size_t wanted = std::min<size_t>(buffer.size(), 0xFFFF);
  auto failAfter = fault(FileOperation::read, f->name);
  // A fault value of 100 on a 512-byte read still transfers up to 100 bytes into the buffer, then
  // the call fails.
  if (failAfter) wanted = std::min<size_t>(wanted, *failAfter);
  size_t done = 0;
  while (done < wanted) {
    auto n = f->file->read(buffer.subspan(done, wanted - done));
    if (!n) return -1;
    // Zero bytes means the end of the file, so a short count is a success here.
    if (*n == 0) break;
    done += *n;
  }
  if (failAfter) return -1;
  // A count of 32,768 or more reads as negative, as the DOS call's signed result does.
  return static_cast<int16_t>(static_cast<uint16_t>(done));
}

int16_t DosFiles::write(int16_t handle, std::span<const uint8_t> buffer) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  size_t wanted = std::min<size_t>(buffer.size(), 0xFFFF);
  auto failAfter = fault(FileOperation::write, f->name);
  if (failAfter) wanted = std::min<size_t>(wanted, *failAfter);
  size_t done = 0;
  while (done < wanted) {
    auto n = f->file->write(buffer.subspan(done, wanted - done));
    // Unlike in read, zero progress is a failure; carrying on would loop for ever.
    if (!n || *n == 0) return -1;
    done += *n;
  }
  if (failAfter) return -1;
  return static_cast<int16_t>(static_cast<uint16_t>(done));
}

int16_t DosFiles::close(int16_t handle) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  // A fault only changes the result: the host file is still closed and the slot freed, so the
  // handle is gone even when -1 is returned.
  bool failed = fault(FileOperation::close, f->name).has_value();
  bool closed = f->file->close();
  *f = {};
  return failed || !closed ? -1 : 0;
}

int16_t DosFiles::remove(std::string_view name) {
  if (fault(FileOperation::remove, name)) return -1;
  return source_->remove(name) ? 0 : -1;
}

std::optional<uint32_t> DosFiles::seek(int16_t handle, int32_t offset, uint8_t origin) {
  OpenFile* f = lookup(handle);
  if (!f || origin > 2) return std::nullopt;
  if (fault(FileOperation::seek, f->name)) return std::nullopt;
  static constexpr SeekOrigin origins[] = {SeekOrigin::start, SeekOrigin::current, SeekOrigin::end};
  auto result = f->file->seek(offset, origins[origin]);
  // DOS positions are 32 bits wide, so a larger one fails instead of being cut short.
  if (!result || *result > 0xFFFFFFFF) return std::nullopt;
  return static_cast<uint32_t>(*result);
}

}  // namespace tale::pc
