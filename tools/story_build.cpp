/*
 * Turns a set of named source texts into the bytes of a story folder's files, gathering
 * diagnostics on the way, and reads such a set from disk. The build first maps source names to
 * story names, then encodes or assembles one file after another, and last looks at the set as a
 * whole for missing files and pictures that no marker reaches. Reading passes over a file it
 * cannot use and records a fault for it, so a caller has two lists of diagnostics to look at: that
 * of the reading and that of the build.
 */
#include "tools/story_build.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "base/interruption.h"
#include "base/system_words.h"
#include "pc/story_source.h"
#include "story/disk_folder.h"
#include "story/file_io.h"
#include "story/open_failure_words.h"
#include "story/story_path.h"
#include "tools/picture_text.h"
#include "tools/source_names.h"
#include "tools/source_text.h"
#include "tools/story_faults.h"

namespace tale::tools {

namespace {

namespace fs = std::filesystem;

// No text of a story is anywhere near this; a larger file is not a story's source.
constexpr size_t sourceTextLimit = size_t{1} << 20;

// Good for one run, as finish() moves the result out. It keeps pointers into the caller's sources,
// which must stay where they are until run() returns.
class Builder {
 public:
  Builder(std::span<const SourceFile> sources, const fs::path& folder)
      : sources_(sources), folder_(folder) {}

  BuiltStory run() {
    // Naming is a pass of its own because build() and checkStory() match names against the whole
    // set: a marker may point to a picture that is built after the story.
    for (const SourceFile& source : sources_) name(source);
    if (!out_.ok()) return finish();
    for (const auto& [storyName, source] : built_) builtNames_.push_back(storyName);
    for (const auto& [storyName, source] : built_) {
      throwIfInterrupted();
      build(storyName, *source);
    }
    for (std::string_view fixed : {"credits", "banner", "story"}) {
      if (!pc::matchName(fixed, builtNames_)) {
        report(faultAt(Fault::fileMissing, std::string(fixed) + ".txt", 0, 0, {fixed}));
      }
    }
    // When no story was scanned, shown_ is empty for want of reading, and each picture but the
    // banner would be reported as not shown.
    if (storyChecked_) {
      for (const auto& [storyName, source] : built_) {
        // The banner is found by its own name and needs no marker. The span of one name puts this
        // file alone to matchName, so the test follows the same matching rule as the lookups
        // above.
        if (pictures_.contains(storyName) && !shown_.contains(storyName) &&
            !pc::matchName("banner", std::span(&storyName, 1))) {
          report(faultAt(Fault::pictureNotShown, source->name, 0, 0, {story_->name}));
        }
      }
    }
    return finish();
  }

 private:
  BuiltStory finish() {
    // build() adds a file's bytes even when its text had errors, so they are dropped here,
    // together with the files that went well. Warnings alone leave the files in place.
    if (!out_.ok()) out_.files.clear();
    return std::move(out_);
  }

  // A message about a source file, named by its name in the source folder.
  void report(Diagnostic d) {
    // Expects the bare source name: with the folder "tale", "story.txt" becomes "tale/story.txt".
    // A relative path that was joined before would get the folder twice.
    d.file = (folder_ / d.file).string();
    out_.diagnostics.push_back(std::move(d));
  }
  void report(const FoundFault& found, const std::string& sourceName, const EncodedText& text) {
    const SourcePlace place = found.offset ? placeOf(text, *found.offset) : SourcePlace{0, 0};
    report(diagnosticOf(found, sourceName, place.line, place.column));
  }

  void name(const SourceFile& source) {
    auto named = storyFileOfSource(source.name);
    if (!named) return;
    // emplace leaves an earlier entry alone: of two sources for one story name the first keeps it,
    // and the fault is put on the second and names the first.
    auto [it, added] = built_.emplace(named->name, &source);
    if (!added) {
      report(faultAt(Fault::sourceBuildsTwice, source.name, 0, 0, {named->name, it->second->name}));
      return;
    }
    if (named->kind == StoryFileKind::picture) pictures_.insert(named->name);
    if (named->kind == StoryFileKind::story) story_ = &source;
  }

  // The diagnostics of a text that knows no file, put in the source file's name.
  void take(const std::string& sourceName, const std::vector<Diagnostic>& diagnostics) {
    for (Diagnostic d : diagnostics) {
      d.file = sourceName;
      report(std::move(d));
    }
  }

  void build(const std::string& storyName, const SourceFile& source) {
    // Has a value here, since name() let into built_ just the sources for which the same call gave
    // one.
    auto named = storyFileOfSource(source.name);
    std::vector<uint8_t> bytes;
    if (named->kind == StoryFileKind::picture) {
      AssembledPicture picture =
          assemblePicture(source.text, pictureUseOfFile(storyName, runtime::defaultReserveSize));
      take(source.name, picture.diagnostics);
      bytes = std::move(picture.bytes);
    } else {
      const bool credits = named->kind == StoryFileKind::credits;
      EncodedText text = encodeSourceText(source.text, credits ? creditsLineEnds : storyLineEnds);
      take(source.name, text.diagnostics);
      // Only the file that the reader opens is read as the credits or the story.
      const bool read = pc::matchName(credits ? "credits" : "story", builtNames_) == storyName;
      if (text.ok() && read) {
        if (credits) {
          for (const FoundFault& fault : creditsFaults(text.bytes, text.bytes.size())) {
            report(fault, source.name, text);
          }
        } else {
          checkStory(source.name, text);
          storyChecked_ = true;
        }
      }
      bytes = std::move(text.bytes);
    }
    out_.files.push_back({storyName, std::move(bytes)});
  }

  static SourcePlace placeOf(const EncodedText& text, size_t offset) {
    // A fault at or past the end of the places, such as offset 10 of 10, gets 0, 0, the same as a
    // fault without an offset.
    return offset < text.places.size() ? text.places[offset] : SourcePlace{0, 0};
  }

  void checkStory(const std::string& file, const EncodedText& text) {
    StoryScan scan = scanStory(text.bytes, text.bytes.size());
    for (const FoundFault& fault : scan.faults) report(fault, file, text);
    for (const StoryMarker& marker : scan.markers) {
      if (auto found = pc::matchName(marker.pictureFile, builtNames_)) {
        // The built file's name is kept, not the marker's spelling, because run() looks pictures
        // up by their built names.
        shown_.insert(*found);
        continue;
      }
      // The message names the source file to add where the marker's name has a source form, and
      // otherwise the name as the marker gives it.
      const auto source = sourceFileOfStory(marker.pictureFile);
      report(
          {Fault::noPicture, marker.offset, {source ? source->name : marker.pictureFile, "source"}},
          file, text);
    }
  }

  std::span<const SourceFile> sources_;
  fs::path folder_;
  std::map<std::string, const SourceFile*> built_;  // by the story file's name, sorted
  std::vector<std::string> builtNames_;
  std::set<std::string> pictures_;
  std::set<std::string> shown_;
  const SourceFile* story_ = nullptr;
  bool storyChecked_ = false;  // its markers read: the story could be built
  BuiltStory out_;
};

}  // namespace

BuiltStory buildStory(std::span<const SourceFile> sources, const fs::path& folder) {
  return Builder(sources, folder).run();
}

Result<SourceFolder> readSourceFolder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return Failure{"cannot read '" + folder.string() +
                   "': " + (fs::exists(folder, ec) ? "it is not a folder" : "no such folder")};
  }
  // Opened as a story folder is: the folder once, each file beneath it, and no link followed
  // out of it, even while its files are swapped under the build.
  story::DiskFolder disk(folder);
  SourceFolder result;
  for (const std::string& name : disk.names()) {
    if (!storyFileOfSource(name)) continue;
    throwIfInterrupted();
    // Joined here because these faults do not pass through the builder's report().
    const std::string shown = (folder / name).string();
    pc::OpenedFile opened = disk.open(name, pc::FileAccess::read);
    if (opened.failure == pc::OpenFailure::outside) {
      result.diagnostics.push_back(faultAt(Fault::sourceLeadsOutside, shown, 0, 0, {}));
      continue;
    }
    std::optional<std::vector<uint8_t>> bytes;
    std::string why(story::openFailureWords(opened.failure));
    if (opened.file) {
      // One byte over the limit is asked for, to tell a full file from one too large: 1,048,576
      // bytes pass, while a longer file yields 1,048,577 and is refused.
      bytes = pc::readUpTo(*opened.file, sourceTextLimit + 1);
      why = !bytes                            ? "it cannot be read"
            : bytes->size() > sourceTextLimit ? "it is over 1 MiB, more than the text of any story"
                                              : "";
    }
    if (!why.empty()) {
      result.diagnostics.push_back(faultAt(Fault::fileUnreadable, shown, 0, 0, {why}));
      continue;
    }
    result.sources.push_back({name, std::string(story::asText(*bytes))});
  }
  return result;
}

std::optional<std::string> storyInPlaceOfSource(const fs::path& path) {
  const story::StoryPath kind = story::classifyPath(path);
  // No value tells the caller that the path is no story in its built form, not that it holds a
  // source.
  if (!kind.isStory()) return std::nullopt;
  return "'" + path.string() + "' is " +
         (kind.kind == story::PathKind::zipArchive ? "an archive of a story" : "a story folder") +
         ", not a story's source: tale reads it as it is, and tale unbuild writes its source";
}

}  // namespace tale::tools
