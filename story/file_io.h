// How tale reads its inputs and writes its outputs. A read takes at most a given number of
// bytes from a regular file, however large or strange the file given. A write goes to a fresh
// temporary file beside the target (made only where its random name is free, as mkstemp does,
// so no name can be planted for it), which is renamed over the target once it is complete: a
// failed write leaves no partial file, and a link at the target is replaced, never followed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"
#include "base/result.h"
#include "screen/screen_image.h"

namespace tale::story {

// The first bytes of a file and its whole size, which may be more.
struct FileHead {
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  bool complete() const { return bytes.size() == size; }
};

// At most `limit` bytes from the start of the regular file at `path`. A folder, a device, a
// FIFO or a socket is refused without reading (and without waiting for a FIFO's writer). The
// failure says why, for the caller to put after the file's name.
TALE_EXPORT Result<FileHead> readFileHead(const std::filesystem::path& path, size_t limit);

// The same of the file `name` in the folder open as the descriptor `folder`; a link there is
// refused, not followed.
TALE_EXPORT Result<FileHead> readFileHeadAt(int folder, const std::string& name, size_t limit);

struct FileToWrite {
  std::filesystem::path path;
  std::string_view bytes;
};

// Writes `bytes` as the file `path`, replacing what is there. The failure names the file.
TALE_EXPORT Result<void> writeFile(const std::filesystem::path& path, std::string_view bytes);
TALE_EXPORT Result<void> writeFile(const std::filesystem::path& path,
                                   std::span<const uint8_t> bytes);

// Writes `bytes` as a new file `name` in the folder open as the descriptor `folder`: made
// there and nowhere else (no link is followed, no file already there replaced), with the mode a
// new file gets under the umask. For a folder that tale has just made, whose files need no
// temporary names; many threads may fill one folder at once. The data is on its way to the disk
// (not waited for): syncFilesAt waits for all of a folder's files at once. The failure names
// the file as `shown`, and no part of it is left.
Result<void> writeNewFileAt(int folder, const std::string& name, std::string_view bytes,
                            const std::filesystem::path& shown);
// Waits until the files of the folder open as `folder`, and its entries, are on disk: a disk
// that filled or failed meanwhile is a failure that names the file, inside `shown`. A signal
// that came ends the waiting (tale::Interrupted).
Result<void> syncFilesAt(int folder, const std::filesystem::path& shown);

// Saves `bytes` as the file `name` of the folder open as `folder`, an author's file that an
// editor saves again and again: written to a fresh temporary file there, synced and renamed
// over `name`, so that at every moment `name` holds either what it held or all of `bytes`. What
// it held is kept first as `keptName`, written the same way. A link at `name`, or anything but
// an ordinary file, is refused: nothing is followed out of the folder. The new file has the
// mode of the one it replaces. The failure names the file as `shown`.
TALE_EXPORT Result<void> saveFileAt(int folder, const std::string& name, std::string_view bytes,
                                    const std::string& keptName,
                                    const std::filesystem::path& shown);

// The names in the folder open as `folder`, "." and ".." left out.
TALE_EXPORT Result<std::vector<std::string>> folderNames(int folder);

// Writes the files as one set: each is written completely before any is put in place, and when
// one cannot be, none of them is left (files they replaced included).
Result<void> writeFiles(std::span<const FileToWrite> files);

// Whether files can be made in `folder`, tried with a temporary file of a fresh name that is
// removed at once; the failure says why.
Result<void> checkWritableFolder(const std::filesystem::path& folder);

// `image` as a PNG file, `description` in its Description chunk.
TALE_EXPORT Result<void> writePngFile(const std::filesystem::path& path, const screen::Image& image,
                                      std::string_view description);

// The bytes as the characters of a file's contents.
inline std::string_view asText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace tale::story
