// A zip archive made in memory, for the stories a published site offers for download: each file
// deflated (or stored, when deflating does not make it smaller) under one folder, as the reader
// reads an archive.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "story/memory_folder.h"

namespace tale::tools {

// The archive of `files`, each as `folder`/NAME. Names are the story's own (printable ASCII);
// the archive carries no dates, so that the same files make the same bytes.
Result<std::vector<uint8_t>> zipArchive(const std::string& folder,
                                        std::span<const story::FileBytes> files);

}  // namespace tale::tools
