// Where tale finds its modules: beside the binary, as the build tree has them, or in
// ../lib/tale/ as installed. Only the binary itself links this; the tests link the modules'
// code instead.
#include <filesystem>
#include <string>
#include <system_error>

#include "base/module.h"

namespace tale {

Result<Module> openModule(std::string_view name) {
  namespace fs = std::filesystem;
  const std::string file = moduleFileName(name);
  const std::string shown = "the " + std::string(name) + " module";
  std::error_code ec;
  const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return Failure{"cannot find " + shown + ": the program does not know its own path"};
  const fs::path beside = binary.parent_path() / file;
  const fs::path installed =
      (binary.parent_path() / ".." / "lib" / "tale").lexically_normal() / file;
  for (const fs::path& candidate : {beside, installed}) {
    if (fs::exists(candidate, ec)) return Module::load(name, candidate);
  }
  return Failure{shown + " is missing: no " + beside.string() + " nor " + installed.string()};
}

}  // namespace tale
