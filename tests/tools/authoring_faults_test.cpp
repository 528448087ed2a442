// The same fault has the same severity and words whichever command meets it: `tale check` in
// a story folder, and `tale build` (with `tale pic asm` for the pictures) in its source.
#include "tools/authoring_faults.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "story/memory_folder.h"
#include "tools/story_build.h"
#include "tools/story_check.h"
#include "tools/story_unbuild.h"

namespace tale::tools {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One row of the table below: the changes to a good story that bring a fault about, and the words
// each command must then give it. Both commands are held to the same `fault`, so a row cannot
// expect two severities.
struct FaultCase {
  Files files;  // in place of the good story's files of these names ("-": none)
  Fault fault;
  std::vector<std::string> values;       // in check's words
  // Left empty, it stands for `values`, as in every row but the one for `noPicture`, where check
  // names NONE.PIC in the story and build NONE.txt in the source.
  std::vector<std::string> buildValues;  // in build's, where they name other files
};

// Starts from a small story of three files and lays `changes` over it, so that a case spells out
// just the file that carries its fault.
std::vector<story::FileBytes> folderOf(const Files& changes) {
  // The length is given because the text holds NUL bytes: 6 + 7 + 6 = 19. Without it the string
  // would end after "Title".
  Files all = {{"credits", std::string("Title\0Author\0Third\0", 19)},
               {"banner", "\xF0\x01\x01\x05\x05\xFF"},
               {"story", "Text.\r"}};
  for (const auto& change : changes) {
    auto same = std::find_if(all.begin(), all.end(),
                             [&](const auto& f) { return f.first == change.first; });
    if (same == all.end()) {
      all.push_back(change);
    } else {
      same->second = change.second;
    }
  }
  std::vector<story::FileBytes> folder;
  for (const auto& [name, bytes] : all) {
    // "-" drops the file, while empty bytes keep it as an empty file: the cases for `fileMissing`
    // and `pictureEmpty` differ in just this.
    if (bytes != "-") folder.push_back({name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  }
  // By name, whatever order the files were listed in: credits, banner, story becomes banner,
  // credits, story.
  std::sort(folder.begin(), folder.end(),
            [](const story::FileBytes& a, const story::FileBytes& b) { return a.name < b.name; });
  return folder;
}

// The message of the fault among `diagnostics`, of its own severity: its words, with the byte
// it is at after them where a folder's file has no lines.
bool says(const std::vector<Diagnostic>& diagnostics, Fault fault,
          const std::vector<std::string>& values) {
  const std::string words = faultWords(fault, values);
  return std::any_of(diagnostics.begin(), diagnostics.end(), [&](const Diagnostic& d) {
    // The words must be the whole message or be followed by " (at byte "; any other ending is no
    // match, so a message that merely begins alike does not pass.
    return d.severity == faultRow(fault).severity &&
           (d.message == words || d.message.rfind(words + " (at byte ", 0) == 0);
  });
}

// Streamed after an expectation, so it runs only when that expectation fails.
std::string shown(const std::vector<Diagnostic>& diagnostics) {
  std::string all;
  for (const Diagnostic& d : diagnostics) all += formatDiagnostic(d) + "\n";
  return all;
}

TEST(AuthoringFaults, CheckAndBuildGiveAFaultTheSameSeverityAndWords) {
  // Numbers in the values follow from the bytes: 1100 bytes and the closing FF make 1101, \x10 is
  // colour 16, and \xA0 is the 160 of "point 160,1". Strings with NUL bytes carry their length,
  // which must be changed along with the text.
  const FaultCase cases[] = {
      {{{"story", std::string(8200, 'x')}}, Fault::storyCut, {}, {}},
      {{{"story", "Text ]A"}}, Fault::markerNotClosed, {}, {}},
      {{{"story", "]ABCDEFGHIJKLMNOP[x"}},
       Fault::pictureNameTooLong,
       {"ABCDEFGHIJKLMNOP", "16"},
       {}},
      {{{"story", "]../A[x"}}, Fault::pictureNameLeavesFolder, {"../A"}, {}},
      {{{"story", "]NONE[x"}}, Fault::noPicture, {"NONE.PIC", "story"}, {"NONE.txt", "source"}},
      {{{"banner", "-"}}, Fault::fileMissing, {"banner"}, {}},
      {{{"credits", std::string("T\0A\0", 4)}}, Fault::creditsTooFewLines, {"2"}, {}},
      {{{"credits", std::string(70, 'x')}}, Fault::creditsCut, {}, {}},
      {{{"credits", std::string("Twenty-one characters\0B\0C\0", 26)}},
       Fault::creditsLineTooLong,
       {"1", "21"},
       {}},
      {{{"banner", std::string(1100, '\x01') + "\xFF"}}, Fault::pictureTooLong, {"1101"}, {}},
      {{{"banner", std::string(1100, '\x01') + "\xFF"}}, Fault::pictureNoEnd, {}, {}},
      {{{"banner", "\xF5\x01\x02"}}, Fault::pictureNoEnd, {}, {}},
      {{{"banner", "\x10\x20\xF0\x01\x01\x05\x05\xFF"}},
       Fault::bytesBeforeFirstCommand,
       {"2 bytes"},
       {}},
      {{{"banner", "\xF2\xF0\x01\x01\x05\x05\xFF"}},
       Fault::bytesBeforeFirstCommand,
       {"1 byte"},
       {}},
      {{{"banner", "\xF4\x10\xFF"}}, Fault::fillColourAbove15, {"16"}, {}},
      {{{"banner", "\xF4\x0F\xFF"}}, Fault::fillsNothingAnywhere, {"15"}, {}},
      {{{"banner", "\xF0\x05\x05\xA0\x01\xFF"}},
       Fault::groupOutsidePictureArea,
       {"point 160,1"},
       {}},
      {{{"banner", ""}}, Fault::pictureEmpty, {}, {}},
  };
  for (const FaultCase& c : cases) {
    const std::string words = faultWords(c.fault, c.values);
    SCOPED_TRACE(words);
    const std::vector<story::FileBytes> folder = folderOf(c.files);
    story::MemoryFolder story(folder);
    const std::vector<Diagnostic> checked = checkStory(story, "story");
    EXPECT_TRUE(says(checked, c.fault, c.values)) << shown(checked);

    // The source is not written by hand but unbuilt from the same faulty folder, so the fault has
    // to come through unbuilding for the build to meet it.
    StoryFiles source = unbuildStory(folder, "story");
    std::vector<SourceFile> sources;
    for (const story::FileBytes& f : source.files) {
      sources.push_back({f.name, std::string(f.bytes.begin(), f.bytes.end())});
    }
    const BuiltStory built = buildStory(sources, "src");
    EXPECT_TRUE(says(built.diagnostics, c.fault, c.buildValues.empty() ? c.values : c.buildValues))
        << shown(built.diagnostics);
    // Looks at the whole build, not at this fault alone: a case whose fault is a warning must
    // bring no error with it, or the build is not ok and the case fails.
    EXPECT_EQ(built.ok(), faultRow(c.fault).severity == Severity::warning);
  }
}

}  // namespace
}  // namespace tale::tools
