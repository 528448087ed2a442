/*
 * Maps file names between a story and its source folder, in both directions, by looking at the
 * names alone. Both directions turn away lock file names, then try the fixed names before the
 * picture suffix. They must change together, since the short source name is only given where the
 * other direction leads back to the same story name.
 */
#include "tools/source_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tale::tools {

namespace {

constexpr std::string_view pictureSuffix = ".PIC";
// The lock files that editors leave beside a file being edited (".#story.txt").
constexpr std::string_view editorLockPrefix = ".#";

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// keep negative char values away from tolower, which is undefined for them.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool endsIgnoringCase(std::string_view name, std::string_view suffix) {
  // Without the size test the unsigned subtraction would wrap for a name shorter than the suffix.
  return name.size() >= suffix.size() &&
         sameIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

// The files that the reader opens by a name of their own; the banner is a picture.
struct FixedName {
  std::string_view name;
  StoryFileKind kind;
};
constexpr std::array<FixedName, 3> fixedNames{{{"credits", StoryFileKind::credits},
                                               {"story", StoryFileKind::story},
                                               {"banner", StoryFileKind::picture}}};

std::optional<StoryFileKind> fixedKind(std::string_view name) {
  for (const FixedName& fixed : fixedNames) {
    if (sameIgnoringCase(name, fixed.name)) return fixed.kind;
  }
  return std::nullopt;
}

}  // namespace

std::optional<NamedFile> storyFileOfSource(std::string_view sourceName) {
  if (sourceName.starts_with(editorLockPrefix) || !endsIgnoringCase(sourceName, sourceSuffix)) {
    return std::nullopt;
  }
  std::string_view stem = sourceName.substr(0, sourceName.size() - sourceSuffix.size());
  if (stem.empty()) return std::nullopt;
  // Fixed names go first, or "banner" would become "banner.PIC". The stem keeps its own case:
  // "Story.txt" gives "Story".
  if (auto kind = fixedKind(stem)) return NamedFile{std::string(stem), *kind};
  if (endsIgnoringCase(stem, pictureSuffix)) return NamedFile{std::string(stem)};
  return NamedFile{std::string(stem) + std::string(pictureSuffix)};
}

std::optional<NamedFile> sourceFileOfStory(std::string_view storyName) {
  const std::string source = std::string(storyName) + std::string(sourceSuffix);
  if (storyName.starts_with(editorLockPrefix)) return std::nullopt;
  if (auto kind = fixedKind(storyName)) return NamedFile{source, *kind};
  // A picture's name is at least one byte in front of its suffix.
  if (storyName.size() <= pictureSuffix.size() || !endsIgnoringCase(storyName, pictureSuffix)) {
    return std::nullopt;
  }
  std::string_view stem = storyName.substr(0, storyName.size() - pictureSuffix.size());
  // The suffix is compared with case here, as the way back adds it in capitals: "moon.PIC"
  // shortens to "moon.txt", but "moon.pic" becomes "moon.pic.txt". "story.PIC" stays whole because
  // "story.txt" builds the story, and "a.pic.PIC" because "a.pic.txt" builds "a.pic".
  const bool shortForm = storyName.ends_with(pictureSuffix) && !fixedKind(stem) &&
                         !endsIgnoringCase(stem, pictureSuffix);
  return NamedFile{shortForm ? std::string(stem) + std::string(sourceSuffix) : source};
}

}  // namespace tale::tools
