#include "story/output_folders.h"

#include <system_error>
#include <vector>

#include "base/system_words.h"

namespace tale::story {

namespace fs = std::filesystem;

std::string danglingLinkMessage(const fs::path& link) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(link, ec);
  return "'" + link.string() + "' is a link to '" + target.string() +
         "', which is not there (a drive that is not mounted?)";
}

Result<MadeFolders> makeFolders(const fs::path& folder) {
  MadeFolders made{folder, {}};
  std::error_code ec;
  // From the folder up to the first name that is there: those below it are to be made. The
  // names are looked at without following links, so that a link to nothing is seen as one.
  fs::path shown = folder;
  for (fs::path p = fs::absolute(folder, ec).lexically_normal(); !p.empty();
       p = p.parent_path(), shown = shown.parent_path()) {
    if (p.filename().empty() && p != p.root_path()) continue;  // "out/" names "out"
    const fs::file_status status = fs::symlink_status(p, ec);
    if (fs::is_symlink(status) && !fs::exists(fs::status(p, ec))) {
      return Failure{danglingLinkMessage(shown.empty() ? p : shown)};
    }
    if (fs::exists(status) || p == p.parent_path()) break;
    made.outermost = p;
  }
  if (made.outermost.empty()) return made;
  fs::create_directories(folder, ec);
  if (ec) {
    const std::string why = systemWords(ec);
    removeMadeFolders(made);
    return Failure{"cannot make the folder '" + folder.string() + "': " + why};
  }
  return made;
}

std::vector<fs::path> madeFoldersInnermostFirst(const MadeFolders& made) {
  std::vector<fs::path> folders;
  if (made.outermost.empty()) return folders;
  std::error_code ec;
  const fs::path last = made.outermost.lexically_normal();
  for (fs::path p = fs::absolute(made.innermost, ec).lexically_normal(); !p.empty();
       p = p.parent_path()) {
    if (p.filename().empty() && p != p.root_path()) continue;
    folders.push_back(p);
    if (p == last || p == p.parent_path()) break;
  }
  return folders;
}

void removeMadeFolders(const MadeFolders& made) {
  std::error_code ec;
  for (const fs::path& folder : madeFoldersInnermostFirst(made)) {
    // Only an empty folder goes: fs::remove never empties one, nor follows a link.
    if (!fs::is_directory(fs::symlink_status(folder, ec)) || !fs::remove(folder, ec)) break;
  }
}

}  // namespace tale::story
