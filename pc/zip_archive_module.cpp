/*
 * Opens the archive module on each call and passes the path to its readFile; a load failure
 * becomes a message naming the file.
 */
#include "pc/zip_archive_module.h"

namespace tale::pc {

Result<std::shared_ptr<StorySource>> readZipArchiveByModule(const std::filesystem::path& file,
                                                            const ArchiveLimits& limits) {
  Result<Module> module = openModule(archiveModuleName);
  if (!module) return Failure{"cannot read '" + file.string() + "': " + module.error().message};
  return module->table<ArchiveModule>().readFile(file, limits);
}

}  // namespace tale::pc
