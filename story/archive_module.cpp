/*
 * Forwards a zip's reading to the archive module's table, opening the module by name at each call.
 */
#include "story/archive_module.h"

namespace tale::story {

Result<std::shared_ptr<pc::StorySource>> readZipArchiveByModule(const std::filesystem::path& file,
                                                                const ArchiveLimits& limits) {
  Result<Module> module = openModule(archiveModuleName);
  // openModule is not told the file, so its name is put in front here.
  if (!module) return Failure{"cannot read '" + file.string() + "': " + module.error().message};
  return module->table<ArchiveModule>().readFile(file, limits);
}

}  // namespace tale::story
