/*
 * Runs the program from start-up to its exit status. runProgram stores the command tail, and
 * start-up then settles memory and arguments before it calls runReader. After the monitor
 * question, runReader loops over the title screen, the story and the prompt to read again. The
 * title screen and the story reader share the text window and the picture buffer, so the order of
 * loads, window changes and drawing matters.
 */
#include "reader/reader.h"

#include <algorithm>

namespace tale::reader {

namespace {
constexpr std::string_view rgbQuestion = "Are you using an RGB monitor? (Y/N) ";
constexpr std::string_view helpLine = "With a little help from  Quenlow-Dantry.";
constexpr std::string_view anyKeyLine = " Press ANY key to go to next page.\r";
constexpr std::string_view escLine = "You may press ESC to QUIT at any time.";
constexpr std::string_view againLine = "Press ENTER to read the story again.";
constexpr display::KeyCode keyY = 'Y';
}  // namespace

void splitStrings(std::span<const uint8_t> data, std::span<std::span<const uint8_t>> parts) {
  size_t offset = 0;
  for (auto& part : parts) {
    // Keeps subspan in range: the bytes "AB", NUL, "C" give "AB" (offset 3), then "C" (offset 5,
    // past the size of 4), so a third part is empty.
    if (offset >= data.size()) {
      part = {};
      continue;
    }
    auto rest = data.subspan(offset);
    auto nul = std::find(rest.begin(), rest.end(), uint8_t{0});
    part = rest.first(static_cast<size_t>(nul - rest.begin()));
    offset += part.size() + 1;  // past the NUL
  }
}

ReadingProgram::ReadingProgram(pc::Machine& machine, pc::Host& host, runtime::Services& services,
                               runtime::Startup& startup)
    : raster_(machine),
      text_(machine.text),
      keyboard_(machine, host, raster_, text_.window),
      pictures_(raster_, startup.stackReserve().size),
      wordWrap_(text_, keyboard_),
      storyReader_(machine.memory, services, text_, keyboard_, pictures_, wordWrap_),
      machine_(machine),
      services_(services),
      startup_(startup) {}

void ReadingProgram::showRgbQuestionScreen() {
  raster_.setPictureOrigin(0, 0);
  raster_.setPictureClip(200);  // so that the line at y 160 shows
  text_.setTextWindow(0, 40, 0, 25);
  text_.setTextColour();
  text_.clearTextWindow();
  pictures_.drawPicture(picture::questionPicture, runtime::FillContext::banner);
}

void ReadingProgram::showCredits(std::span<const uint8_t> credits) {
  const uint16_t top = text_.window.topRow;
  // The rows stay those of the window in force at the call; top was read before this change.
  text_.setTextWindow(3, creditsWindowColumns, top, text_.window.bottomRow);
  std::array<std::span<const uint8_t>, 3> lines;
  splitStrings(credits, lines);
  text_.setTextCursor(0, static_cast<uint16_t>(top + 4));
  text_.writeCentred(lines[0]);
  text_.writeText(std::string_view("\r\r"));
  text_.writeCentred(std::string_view("By"));
  text_.writeText(std::string_view("\r"));
  text_.writeCentred(lines[1]);
  text_.writeText(std::string_view("\r\r"));
  text_.writeCentred(lines[2]);
}

int16_t ReadingProgram::runReader(int16_t, const runtime::ArgumentVector&) {
  // The order and sizes match the trial in obtainStackReserve, which tested these two blocks
  // behind the stack reserve.
  const uint16_t storyBuffer = services_.allocateBlock(storyBufferBytes);
  const uint16_t pictureBuffer = services_.allocateBlock(pictureBufferBytes);
  // A reserve size of 0 means that even the default reserve was refused. runProgram does not catch
  // StartFailure, so it reaches the caller.
  if (startup_.stackReserve().size == 0 || storyBuffer == 0 || pictureBuffer == 0) {
    throw StartFailure(startup_.askedReserveSize());
  }
  // Before anything is loaded the picture buffer holds an empty picture, so a missing banner
  // draws nothing.
  machine_.memory.write(pictureBuffer, picture::command::end);
  storyReader_.setBuffers({storyBuffer, pictureBuffer});
  // The credits buffer is a local of the main routine, so it lies on the stack, at the top of
  // the stack reserve.
  const runtime::StackReserve& reserve = startup_.stackReserve();
  // Rounding down to 16 bytes keeps the buffer inside the reserve: base 0x1000 and size 0x7F8 give
  // 0x17B8, then 0x17B0, and the 60 bytes end at 0x17EC, below 0x17F8.
  const auto creditsBuffer = static_cast<uint16_t>(
      (reserve.base + reserve.size - runtime::creditsBufferBytes - 4) & 0xFFF0);

  raster_.initDisplay();
  startup_.installCriticalErrorHandler();
  if (!raster_.isPcjr()) {
    showRgbQuestionScreen();
    text_.showPrompt(rgbQuestion);
    if (runtime::toUpperChar(keyboard_.waitKeyBlinking()) == keyY) raster_.chooseRgbMonitor();
  }

  for (;;) {
    text_.setTextWindow(0, 40, 0, 25);
    text_.setTextColour();
    text_.clearTextWindow();
    raster_.setPictureOrigin(0, 0);
    raster_.setPictureClip(136);
    const int16_t creditsLength =
        services_.loadFile("credits", creditsBuffer, runtime::creditsBufferBytes);
    // Loaded again on every pass, because story pictures are read into this same buffer.
    services_.loadFile("banner", pictureBuffer, pictureBufferBytes);
    pictures_.drawPicture(picture::framePicture, runtime::FillContext::banner);
    pictures_.drawPicture(machine_.memory.span(pictureBuffer, pictureBufferBytes),
                          runtime::FillContext::banner);
    // Skips the credits both for a failed load (negative) and for an empty file (0).
    if (creditsLength > 0) {
      showCredits(machine_.memory.span(creditsBuffer, static_cast<uint32_t>(creditsLength)));
    }
    // The story starts in this window, and showPicturePage takes its top row as the lower edge of
    // the picture area.
    text_.setTextWindow(0, 40, 18, 25);
    text_.clearTextWindow();
    text_.writeCentred(helpLine);
    const int16_t storyLength = services_.loadFile("story", storyBuffer, storyBufferBytes);
    text_.setTextCursor(0, 22);
    text_.writeCentred(anyKeyLine);
    text_.writeCentred(escLine);
    // Returning is enough to quit: buildArguments calls exitProgram(0) afterwards.
    if (keyboard_.waitKey() == display::keyEscape) return 0;

    text_.clearTextWindow();
    // A reading ended by ESC can stop inside a word; its letters and break column must not carry
    // over into the first row.
    wordWrap_.resetWordState();
    // The result is not needed: ESC and "THE  END" both lead to the prompt below.
    storyReader_.readStory(storyLength);

    text_.clearTextWindow();
    text_.writeCentred(againLine);
    if (keyboard_.waitKeyBlinking() != display::keyEnter) break;
  }
  raster_.initDisplay();
  // Throws ProgramExit, so control does not come back here.
  startup_.exitProgram(0);
}

int runProgram(pc::Machine& machine, pc::Host& host, std::string_view commandTail) {
  runtime::Services services(machine);
  runtime::Startup startup(machine, services);
  // Must precede startProgram, which copies the tail from the program prefix.
  startup.setCommandTail(commandTail);
  try {
    startup.startProgram([&](int16_t count, const runtime::ArgumentVector& arguments) {
      // Built inside the callback because the constructor reads the stack reserve size, which
      // start-up has settled by then.
      ReadingProgram program(machine, host, services, startup);
      return program.runReader(count, arguments);
    });
  } catch (const pc::ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace tale::reader
