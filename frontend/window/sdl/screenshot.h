// The window's screenshots: a PNG named after the local time it was taken,
// tale-YYYYMMDD-HHMMSS.png, in a given folder.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "screen/screen_image.h"

namespace tale::frontend {

// The file name of a screenshot taken at `time` (local time).
std::string screenshotFileName(const std::tm& time);
// Writes `image`, with the screen's text as its description, into `folder` under the name for
// the present time and gives that name; a second screenshot within the same second gets "-2",
// "-3", ... before the extension; a failure when the file cannot be written.
Result<std::string> writeScreenshot(const screen::Image& image, std::string_view text,
                                    const std::filesystem::path& folder);

}  // namespace tale::frontend
