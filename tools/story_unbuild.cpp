#include "tools/story_unbuild.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "base/interruption.h"
#include "base/system_words.h"
#include "story/disk_folder.h"
#include "tools/authoring_faults.h"
#include "tools/picture_text.h"
#include "tools/source_names.h"
#include "tools/source_text.h"
#include "tools/story_build.h"
#include "tools/story_check.h"

namespace tale::tools {

namespace {

namespace fs = std::filesystem;

// Far more than the reader reads of any file, which is all that a story folder's files hold.
constexpr size_t storyFileLimit = size_t{1} << 20;

std::string sourceText(const NamedFile& source, std::span<const uint8_t> bytes) {
  switch (source.kind) {
    case StoryFileKind::credits:
      return decodeToSourceText(bytes, creditsLineEnds);
    case StoryFileKind::story:
      return decodeToSourceText(bytes, storyLineEnds);
    case StoryFileKind::picture:
      // Pictures are binary, so they leave the switch for the disassembler below instead of the
      // text decoder.
      break;
  }
  return disassemblePicture(bytes);
}

}  // namespace

StoryFiles unbuildStory(std::span<const story::FileBytes> files, const fs::path& folder) {
  StoryFiles out;
  for (const story::FileBytes& file : files) {
    throwIfInterrupted();
    auto source = sourceFileOfStory(file.name);
    if (!source) {
      out.diagnostics.push_back(faultAt(Fault::fileLeftOut, (folder / file.name).string(), 0, 0));
      continue;
    }
    std::string text = sourceText(*source, file.bytes);
    out.files.push_back({source->name, std::vector<uint8_t>(text.begin(), text.end())});
  }
  std::sort(out.files.begin(), out.files.end(),
            [](const story::FileBytes& a, const story::FileBytes& b) { return a.name < b.name; });
  return out;
}

Result<StoryFiles> readStoryFolder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return Failure{"cannot read '" + folder.string() +
                   "': " + (fs::exists(folder, ec) ? "it is not a folder" : "no such folder")};
  }
  // A folder that cannot be listed says why, rather than look empty.
  if (fs::directory_iterator listing(folder, ec); ec) {
    return Failure{"cannot read '" + folder.string() + "': " + systemWords(ec)};
  }
  // Opened as the reader opens a story folder: the folder once, each file beneath it, and no
  // link followed out of it, even while its files are swapped under the unbuild.
  story::DiskFolder disk(folder);
  StoryFiles out;
  for (const std::string& name : disk.names()) {
    throwIfInterrupted();
    if (name == buildMarkerName) continue;
    const std::string shown = (folder / name).string();
    if (!sourceFileOfStory(name)) {
      out.diagnostics.push_back(faultAt(Fault::fileLeftOut, shown, 0, 0));
      continue;
    }
    pc::OpenedFile opened = disk.open(name, pc::FileAccess::read);
    if (!opened.file) {
      out.diagnostics.push_back(unopenedFileFault(opened.failure, shown));
      continue;
    }
    std::optional<std::vector<uint8_t>> bytes = pc::readUpTo(*opened.file, storyFileLimit + 1);
    if (!bytes) {
      out.diagnostics.push_back(faultAt(Fault::fileUnreadable, shown, 0, 0, {"a read failed"}));
    } else if (bytes->size() > storyFileLimit) {
      out.diagnostics.push_back(faultAt(Fault::fileUnreadable, shown, 0, 0,
                                        {"it is over 1 MiB, more than any story file"}));
    } else {
      out.files.push_back({name, std::move(*bytes)});
    }
  }
  return out;
}

}  // namespace tale::tools
