#include "base/module.h"

#include <dlfcn.h>

#include <algorithm>
#include <utility>

#include "build_stamp.h"

namespace tale {

void Module::Closer::operator()(void* handle) const {
  ::dlclose(handle);
}

Module::Module(std::unique_ptr<void, Closer> handle, const ModuleHeader* table)
    : handle_(std::move(handle)), table_(table) {}

Result<Module> Module::load(std::string_view name, const std::filesystem::path& file) {
  const std::string shown = "the " + std::string(name) + " module " + file.string();
  // Every symbol bound at once, so that a module that cannot work fails here with the name of
  // what it misses, not later in the middle of a reading; its own symbols kept to itself.
  // RTLD_NODELETE: see the class.
  std::unique_ptr<void, Closer> handle(
      ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
  if (!handle) {
    const char* error = ::dlerror();
    const std::string why = error ? error : "unknown failure";
    // The libraries a module needs are only recommended by the package, so one may be absent:
    // that is said plainly, with the library's name.
    const std::string absent = ": cannot open shared object file: No such file or directory";
    const std::string library = why.substr(0, why.size() - std::min(why.size(), absent.size()));
    if (why.ends_with(absent) && library.find(": ") == std::string::npos &&
        library != file.string()) {
      return Failure{"the " + std::string(name) + " module needs the library " + library +
                     ", which is not installed (install the packages tale recommends)"};
    }
    return Failure{"cannot load " + shown + ": " + why};
  }
  ::dlerror();
  void* entry = ::dlsym(handle.get(), moduleEntryName);
  if (!entry) return Failure{shown + " is not a module of tale"};
  // dlsym gives data pointers; POSIX has them convertible to the function they point to.
  const ModuleHeader* table = reinterpret_cast<ModuleEntry>(entry)();  // NOLINT
  if (!table || !table->buildStamp) return Failure{shown + " is not a module of tale"};
  if (std::string_view(table->buildStamp) != buildStamp) {
    return Failure{shown + " comes from another build of tale (" + table->buildStamp + ", not " +
                   buildStamp + "); install the two together"};
  }
  return Module(std::move(handle), table);
}

Module Module::linkedIn(const ModuleHeader& table) {
  return Module(nullptr, &table);
}

std::string moduleFileName(std::string_view name) {
  return "tale-" + std::string(name) + ".so";
}

}  // namespace tale
