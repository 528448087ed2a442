// A folder of files written as a whole: staged beside the target and moved into place only when
// every file was written, so a failure leaves the target as it was. Files of other names that
// the target holds stay.
#pragma once

#include <filesystem>
#include <span>

#include "base/result.h"
#include "pc/memory_folder.h"

namespace tale::tools {

Result<void> writeFolder(const std::filesystem::path& target, std::span<const pc::FileBytes> files);

}  // namespace tale::tools
