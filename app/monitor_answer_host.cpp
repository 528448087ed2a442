#include "app/monitor_answer_host.h"

#include "pc/key_table.h"
#include "reader/reader.h"

namespace tale::app {

int runProgramOn(pc::Machine& machine, pc::Host& host, const display::DisplayChoice& display,
                 const std::string& tail) {
  if (!display.answered()) return reader::runProgram(machine, host, tail);
  MonitorAnswerHost answering(host, *pc::keyStrokeForCharacter(display.profile().monitorAnswer()));
  return reader::runProgram(machine, answering, tail);
}

}  // namespace tale::app
