// `tale preview SRC` and `tale preview SRC/NAME.txt`: a story built from its source folder, or
// one picture, read in the window or the terminal and built again at every change of the
// sources, on the page that was being read.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "display/display_profile.h"
#include "frontend/reading_host.h"
#include "pc/machine.h"

namespace tale::app {

int runPreviewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The host that shows the first build's run; it is given each later build's machine, so that
// one window (or terminal screen) shows them all.
using PreviewHostMaker =
    std::function<std::unique_ptr<frontend::ReadingHost>(pc::Machine&, pc::StorySource& story)>;

// Previews `source` (a source folder, or a picture's text file in one) until the reading ends;
// messages of every build on `err`, and a failed build's first error as the host's note until
// a good build comes. The exit status of the reading, or 1 when the sources cannot be watched.
int runPreview(const std::filesystem::path& source, const display::DisplayChoice& display,
               const PreviewHostMaker& makeHost, std::ostream& err);

}  // namespace tale::app
