// Removing a folder of many files without waiting for it: a run that a signal ends leaves its
// staging folder to a process of its own, which outlives the run, so that the run ends at once
// however slow the disk is to forget thousands of files.
#pragma once

#include <filesystem>
#include <vector>

namespace tale::tools {

// Hands the folder `path`, open (and locked) as `descriptor`, to a process detached from this
// one (a session of its own, no terminal, no other descriptor, no lock but the folder's), which
// removes what it holds, then the folder, then `thenEmpty` in order while each is an empty
// folder. The lock goes with that process: while it works the folder is in use; killed, it
// leaves a folder whose lock is free and whose maker is gone, which the next run removes.
// False when no process could be made; the caller removes the folder itself then.
bool removeDetached(int descriptor, const std::filesystem::path& path,
                    const std::vector<std::filesystem::path>& thenEmpty);

}  // namespace tale::tools
