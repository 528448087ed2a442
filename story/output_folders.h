// The folders that hold an output, made where they are missing and only those taken back. A
// name on the way that is a link to nothing (a drive that is not mounted, a folder moved away)
// is an error that names it: tale never makes a folder in its place, nor removes it.
#pragma once

#include <filesystem>
#include <vector>

#include "base/result.h"

namespace tale::story {

// The folders made for an output, to be taken back if it never comes.
struct MadeFolders {
  std::filesystem::path innermost;  // the folder asked for
  std::filesystem::path outermost;  // the first of those made; empty when none was made
};

// Makes `folder` and the folders above it that are missing. The failure names a link on the
// way that leads nowhere, or says why a folder could not be made (and then takes back what it
// made).
Result<MadeFolders> makeFolders(const std::filesystem::path& folder);

// From the innermost folder up to the outermost, removes those made that are empty: one that
// something has put a file into meanwhile stays, and so do the folders above it.
void removeMadeFolders(const MadeFolders& made);
// The folders that removeMadeFolders may take back, in the order it tries them.
std::vector<std::filesystem::path> madeFoldersInnermostFirst(const MadeFolders& made);

// The one line for a link at `link` that leads nowhere, naming both.
std::string danglingLinkMessage(const std::filesystem::path& link);

}  // namespace tale::story
