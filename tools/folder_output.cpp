#include "tools/folder_output.h"

#include "tools/file_io.h"
#include "tools/staged_folder.h"

namespace tale::tools {

Result<void> writeFolder(const std::filesystem::path& target,
                         std::span<const pc::FileBytes> files) {
  auto staged = StagedFolder::open(target);
  if (!staged) return Failure{staged.error().message};
  for (const pc::FileBytes& file : files) {
    if (Result<void> written = writeFile((*staged)->path() / file.name, file.bytes); !written) {
      return written;
    }
  }
  return (*staged)->commit();
}

}  // namespace tale::tools
