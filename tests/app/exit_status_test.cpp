// The same fault gives the same exit status in every command: a table of commands and what
// each is given, with the status it must end with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/exit_status.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tale::app {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::runTale;
using testing::TempFolder;

constexpr int done = exit_status::done;
constexpr int failed = exit_status::failed;
constexpr int refused = exit_status::refused;

// The commands, {in} standing for their input and {out} for their output.
const char* const reader = "--frontend headless --keys esc {in}";
const char* const check = "check {in}";
const char* const exportPngs = "export {in} -o {out}";
const char* const build = "build {in} -o {out}";
const char* const unbuild = "unbuild {in} -o {out}";
const char* const preview = "preview {in}";
const char* const newStory = "new {out}";
const char* const asm_ = "pic asm {in} -o {out}";
const char* const disasm = "pic disasm {in} -o {out}";
const char* const render = "pic render {in} -o {out}";

struct StatusCase {
  const char* command;
  const char* input;   // a name in the test's folder
  const char* output;  // likewise; none: a fresh name
  int status;
};

std::string replaced(std::string text, const std::string& field, const std::string& value) {
  const size_t at = text.find(field);
  return at == std::string::npos ? text : text.replace(at, field.size(), value);
}

TEST(ExitStatus, TheSameFaultGivesTheSameStatusInEveryCommand) {
  TempFolder dir;
  dir.write("story/credits", std::string("A Title\0Someone\0Here\0", 21));
  dir.write("story/banner", "\xFF");
  dir.write("story/story", "A story.\r");
  dir.write("source/story.txt", "A story.\n");
  dir.write("picture.txt", "rects 1,1 5,5\nend\n");
  dir.write("picture.PIC", "\xF5\x01\x01\x05\x05\xFF");
  dir.write("file", "just a file");
  fs::create_directories(dir / "empty");
  // Faults of the story's own: credits whose lines run past what the reader reads, text that
  // is not UTF-8, a command misspelt.
  dir.write("faulty/credits", std::string(70, 'x'));
  dir.write("faulty-source/story.txt", "\xFF\n");
  dir.write("faulty.txt", "polyine 1,1 2,2\nend\n");
  dir.write("out-there/x", "x");

  const StatusCase cases[] = {
      // What each command is for.
      {reader, "story", nullptr, done},
      {check, "story", nullptr, done},
      {exportPngs, "story", nullptr, done},
      {build, "source", nullptr, done},
      {unbuild, "story", nullptr, done},
      {newStory, nullptr, nullptr, done},
      {asm_, "picture.txt", nullptr, done},
      {disasm, "picture.PIC", nullptr, done},
      {render, "picture.PIC", nullptr, done},
      // Nothing at the path given.
      {reader, "none", nullptr, refused},
      {check, "none", nullptr, refused},
      {exportPngs, "none", nullptr, refused},
      {build, "none", nullptr, refused},
      {unbuild, "none", nullptr, refused},
      {preview, "none", nullptr, refused},
      {asm_, "none", nullptr, refused},
      {disasm, "none", nullptr, refused},
      {render, "none", nullptr, refused},
      {reader, "none.zip", nullptr, refused},
      {check, "none.zip", nullptr, refused},
      // A file where a folder is read, a folder where a file is.
      {reader, "file", nullptr, refused},
      {check, "file", nullptr, refused},
      {exportPngs, "file", nullptr, refused},
      {build, "file", nullptr, refused},
      {unbuild, "file", nullptr, refused},
      {asm_, "empty", nullptr, refused},
      {disasm, "empty", nullptr, refused},
      {render, "empty", nullptr, refused},
      // A folder without a story, or without a story's source.
      {reader, "empty", nullptr, refused},
      {check, "empty", nullptr, refused},
      {exportPngs, "empty", nullptr, refused},
      {build, "empty", nullptr, refused},
      {unbuild, "empty", nullptr, refused},
      {unbuild, "source", nullptr, refused},
      // A story or a picture with errors.
      {check, "faulty", nullptr, failed},
      {build, "faulty-source", nullptr, failed},
      {asm_, "faulty.txt", nullptr, failed},
      // An output of the wrong kind: a file for a folder, a folder for a file, a folder that
      // holds files already for a new story.
      {exportPngs, "story", "file", refused},
      {build, "source", "file", refused},
      {unbuild, "story", "file", refused},
      {newStory, nullptr, "file", refused},
      {newStory, nullptr, "out-there", refused},
      {asm_, "picture.txt", "empty", refused},
      {disasm, "picture.PIC", "empty", refused},
      {render, "picture.PIC", "empty", refused},
      // An output that cannot be written: its folder is a file.
      {exportPngs, "story", "file/out", failed},
      {build, "source", "file/out", failed},
      {unbuild, "story", "file/out", failed},
      {newStory, nullptr, "file/out", failed},
      {asm_, "picture.txt", "file/out", failed},
      {disasm, "picture.PIC", "file/out", failed},
      {render, "picture.PIC", "file/out", failed},
      // A bad command line.
      {"--nosuch", nullptr, nullptr, refused},
      {"check --nosuch", nullptr, nullptr, refused},
      {"export --nosuch", nullptr, nullptr, refused},
      {"build --nosuch", nullptr, nullptr, refused},
      {"unbuild --nosuch", nullptr, nullptr, refused},
      {"preview --nosuch", nullptr, nullptr, refused},
      {"new --nosuch", nullptr, nullptr, refused},
      {"pic asm --nosuch", nullptr, nullptr, refused},
      {"pic nosuch", nullptr, nullptr, refused},
  };
  int fresh = 0;
  for (const StatusCase& c : cases) {
    const std::string output = c.output ? c.output : "fresh-" + std::to_string(++fresh);
    std::string line = replaced(c.command, "{in}", c.input ? quoted((dir / c.input).string()) : "");
    line = replaced(line, "{out}", quoted((dir / output).string()));
    const testing::CommandResult r = runTale(line);
    EXPECT_EQ(r.status, c.status) << "tale " << line << "\n" << r.output;
  }
}

}  // namespace
}  // namespace tale::app
