#include "tools/story_unbuild.h"

#include <algorithm>
#include <system_error>

#include "base/interruption.h"
#include "base/system_words.h"
#include "story/file_io.h"
#include "tools/authoring_faults.h"
#include "tools/picture_text.h"
#include "tools/source_names.h"
#include "tools/source_text.h"
#include "tools/story_build.h"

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
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    paths.push_back(entry.path());
  }
  if (ec) return Failure{"cannot read '" + folder.string() + "': " + systemWords(ec)};
  std::sort(paths.begin(), paths.end());
  StoryFiles out;
  for (const fs::path& path : paths) {
    throwIfInterrupted();
    const std::string name = path.filename().string();
    if (name == buildMarkerName) continue;
    if (!sourceFileOfStory(name)) {
      out.diagnostics.push_back(faultAt(Fault::fileLeftOut, path.string(), 0, 0));
      continue;
    }
    Result<story::FileHead> head = story::readFileHead(path, storyFileLimit);
    if (!head) {
      out.diagnostics.push_back(
          faultAt(Fault::fileUnreadable, path.string(), 0, 0, {head.error().message}));
    } else if (!head->complete()) {
      out.diagnostics.push_back(faultAt(Fault::fileUnreadable, path.string(), 0, 0,
                                        {"it is over 1 MiB, more than any story file"}));
    } else {
      out.files.push_back({name, std::move(head->bytes)});
    }
  }
  return out;
}

}  // namespace tale::tools
