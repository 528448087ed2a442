#include "tools/story_build.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "pc/story_source.h"
#include "reader/reader.h"
#include "story/file_io.h"
#include "tools/picture_text.h"
#include "tools/source_names.h"
#include "tools/source_text.h"

namespace tale::tools {

namespace {

namespace fs = std::filesystem;

constexpr size_t creditsLines = 3;  // title, author and a third line
constexpr size_t creditsWidth = reader::creditsWindowColumns;
// No text of a story is anywhere near this; a larger file is not a story's source.
constexpr size_t sourceTextLimit = size_t{1} << 20;

class Builder {
 public:
  Builder(std::span<const SourceFile> sources, const fs::path& folder)
      : sources_(sources), folder_(folder) {}

  BuiltStory run() {
    for (const SourceFile& source : sources_) name(source);
    if (!out_.ok()) return finish();
    for (const auto& [storyName, source] : built_) builtNames_.push_back(storyName);
    for (const auto& [storyName, source] : built_) build(storyName, *source);
    for (std::string_view fixed : {"credits", "banner", "story"}) {
      if (!pc::matchName(fixed, builtNames_)) {
        warn(std::string(fixed) + ".txt", {0, 0},
             "missing: the story will have no " + std::string(fixed) + " file");
      }
    }
    if (storyChecked_) {
      for (const auto& [storyName, source] : built_) {
        if (pictures_.contains(storyName) && !shown_.contains(storyName) &&
            !pc::matchName("banner", std::span(&storyName, 1))) {
          warn(source->name, {0, 0}, "no marker in " + story_->name + " shows this picture");
        }
      }
    }
    return finish();
  }

 private:
  BuiltStory finish() {
    if (!out_.ok()) out_.files.clear();
    return std::move(out_);
  }

  void report(Severity severity, const std::string& sourceName, SourcePlace place,
              std::string message) {
    out_.diagnostics.push_back(
        {severity, (folder_ / sourceName).string(), place.line, place.column, std::move(message)});
  }
  void warn(const std::string& sourceName, SourcePlace place, std::string message) {
    report(Severity::warning, sourceName, place, std::move(message));
  }

  void name(const SourceFile& source) {
    auto named = storyFileOfSource(source.name);
    if (!named) return;
    auto [it, added] = built_.emplace(named->name, &source);
    if (!added) {
      report(Severity::error, source.name, {0, 0},
             "builds '" + named->name + "', as " + it->second->name + " does");
      return;
    }
    if (named->kind == StoryFileKind::picture) pictures_.insert(named->name);
    if (named->kind == StoryFileKind::story) story_ = &source;
  }

  // The diagnostics of a text that knows no file, put in the source file's name.
  void take(const std::string& sourceName, const std::vector<Diagnostic>& diagnostics) {
    for (const Diagnostic& d : diagnostics) {
      report(d.severity, sourceName, {d.line, d.column}, d.message);
    }
  }

  void build(const std::string& storyName, const SourceFile& source) {
    auto named = storyFileOfSource(source.name);
    std::vector<uint8_t> bytes;
    if (named->kind == StoryFileKind::picture) {
      AssembledPicture picture = assemblePicture(source.text);
      take(source.name, picture.diagnostics);
      bytes = std::move(picture.bytes);
    } else {
      const bool credits = named->kind == StoryFileKind::credits;
      EncodedText text = encodeSourceText(source.text, credits ? creditsLineEnds : storyLineEnds);
      take(source.name, text.diagnostics);
      if (text.ok()) {
        if (credits) {
          checkCredits(source.name, text);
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
    return offset < text.places.size() ? text.places[offset] : SourcePlace{0, 0};
  }

  void checkCredits(const std::string& file, const EncodedText& text) {
    const std::vector<uint8_t>& bytes = text.bytes;
    size_t start = 0;
    size_t lines = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != 0) continue;
      ++lines;
      if (lines <= creditsLines && i - start > creditsWidth) {
        warn(file, placeOf(text, start + creditsWidth),
             "only 20 characters fit the credits window: the rest runs on into the next row");
      }
      if (lines == creditsLines && i >= reader::creditsBufferBytes) {
        warn(file, placeOf(text, i),
             "the three lines end beyond the 60 bytes the reader reads of the credits");
      }
      if (lines == creditsLines + 1) {
        warn(file, placeOf(text, start), "the reader shows only the first three lines");
      }
      start = i + 1;
    }
    if (lines < creditsLines) {
      warn(file, {0, 0},
           "has " + std::to_string(lines) +
               " lines: the credits need three (the title, the author, a third line)");
    }
  }

  void checkStory(const std::string& file, const EncodedText& text) {
    const std::vector<uint8_t>& story = text.bytes;
    const size_t size = std::min<size_t>(story.size(), reader::storyBufferBytes);
    if (story.size() > size) {
      warn(file, placeOf(text, size),
           "the story is cut here: the reader reads only its first 8,192 bytes");
    }
    for (size_t pos = 0; pos < size; ++pos) {
      if (story[pos] != ']') continue;
      const SourcePlace place = placeOf(text, pos);
      // The byte after ']' is always the name's first, even a '['.
      size_t close = pos + 2;
      while (close < size && story[close] != '[') ++close;
      if (pos + 1 >= size || close >= size) {
        warn(file, place, "marker not closed: no '[' after it in the story");
        return;
      }
      const std::string name(story.begin() + static_cast<std::ptrdiff_t>(pos) + 1,
                             story.begin() + static_cast<std::ptrdiff_t>(close));
      checkMarker(file, place, name);
      pos = close;
    }
  }

  void checkMarker(const std::string& file, SourcePlace place, const std::string& name) {
    if (name.size() > reader::longestPictureName) {
      warn(file, place,
           "picture name '" + name + "' has " + std::to_string(name.size()) +
               " bytes: a name holds at most 15, and the reader shows no picture for it");
      return;
    }
    if (!pc::isPlainName(name + ".PIC")) {
      warn(file, place,
           "picture name '" + name +
               "' would leave the story folder: the reader shows no "
               "picture for it");
      return;
    }
    auto found = pc::matchName(name + ".PIC", builtNames_);
    if (!found) {
      warn(file, place,
           "no picture " + name +
               ".txt in the source folder: the page keeps the picture "
               "before it");
      return;
    }
    shown_.insert(*found);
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
  SourceFolder result;
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (storyFileOfSource(entry.path().filename().string())) paths.push_back(entry.path());
  }
  if (ec) return Failure{"cannot read '" + folder.string() + "': " + ec.message()};
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    Result<story::FileHead> head = story::readFileHead(path, sourceTextLimit);
    std::string why;
    if (!head) {
      why = head.error().message;
    } else if (!head->complete()) {
      why = "it is over 1 MiB, more than the text of any story";
    }
    if (!why.empty()) {
      result.diagnostics.push_back({Severity::error, path.string(), 0, 0, "cannot read: " + why});
      continue;
    }
    result.sources.push_back({path.filename().string(), std::string(story::asText(head->bytes))});
  }
  return result;
}

}  // namespace tale::tools
