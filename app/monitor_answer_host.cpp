/*
 * Runs the program with the monitor question either answered for the reader or, where it has to be
 * asked, watched for the reader's key. runProgramOn picks the wrapper to put around the host, and
 * answeredBy turns a watched key into a display choice for the caller.
 */
#include "app/monitor_answer_host.h"

#include <cctype>

#include "pc/key_table.h"
#include "reader/reader.h"

namespace tale::app {

void MonitorQuestionWatch::waitForInput(pc::KeyBuffer& keys, pc::Clock::time_point deadline) {
  inner_.waitForInput(keys, deadline);
  // peek leaves the key in the buffer, so the program still reads it as its answer.
  if (!answer_ && !keys.empty()) answer_ = keys.peek();
}

display::DisplayChoice answeredBy(const display::DisplayChoice& display, pc::KeyStroke key) {
  const bool rgb = std::tolower(key.characterCode) == 'y';
  display::DisplayChoice answered = display;
  for (const display::DisplayProfile& profile : display::displayProfiles) {
    // With no matching profile the monitor stays as it was.
    if (profile.machine == display.machine && profile.asksMonitorQuestion &&
        profile.rgbMonitor == rgb) {
      answered.monitor = profile.kind;
    }
  }
  return answered;
}

int runProgramOn(pc::Machine& machine, pc::Host& host, const display::DisplayChoice& display,
                 const std::string& tail, std::optional<display::DisplayChoice>* answered) {
  if (!display.answered()) {
    if (!answered || !display.profile().asksMonitorQuestion) {
      return reader::runProgram(machine, host, tail);
    }
    MonitorQuestionWatch watching(host);
    const int status = reader::runProgram(machine, watching, tail);
    if (std::optional<pc::KeyStroke> key = watching.answer()) *answered = answeredBy(display, *key);
    return status;
  }
  MonitorAnswerHost answering(host, *pc::keyStrokeForCharacter(display.profile().monitorAnswer()));
  return reader::runProgram(machine, answering, tail);
}

}  // namespace tale::app
