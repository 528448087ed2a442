// Whole-file reads and writes for the authors' commands. A write goes to a temporary file
// beside the target and is renamed over it, so a failed run leaves no half-written output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tale::tools {

// The file's bytes, or none with the reason in `why`.
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                  std::string& why);

// True when written; otherwise the reason is in `why` and no file is left behind.
bool writeWholeFile(const std::filesystem::path& path, std::string_view data, std::string& why);

}  // namespace tale::tools
