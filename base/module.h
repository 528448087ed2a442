// The parts of tale that need large libraries (the window's SDL, the archive reader, the
// terminal's image library, the editor's HTTP server) are modules, loaded when they are
// wanted, so that a reading that needs none of them starts without mapping them. A module
// offers one entry point that returns its table of functions; the table starts with the stamp
// of the build that made it, and a module of another build is refused, since the two share
// their types.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/result.h"

namespace tale {

// The first member of every module's table.
struct ModuleHeader {
  const char* buildStamp;
};

// The name of each module's entry point, a function of the type ModuleEntry: the one symbol a
// module exports. The build makes it for each module (tale_module in CMakeLists.txt).
inline constexpr char moduleEntryName[] = "tale_module_table";
using ModuleEntry = const ModuleHeader* (*)();

// A module's table, with the loaded file that holds its code. The file stays mapped for the
// rest of the process even once this goes: objects the module made (hosts, story sources,
// exceptions on their way to main) keep pointing into its code, and the libraries behind it
// (glib among them) cannot be unloaded safely.
class Module {
 public:
  // The module `name` from `file`; a one-line failure naming it when the file cannot be
  // loaded, offers no table, or comes from another build.
  static Result<Module> load(std::string_view name, const std::filesystem::path& file);
  // A module whose code is linked into the program itself.
  static Module linkedIn(const ModuleHeader& table);

  // Table is the module's own table type, whose first member is its ModuleHeader.
  template <class Table>
  const Table& table() const {
    static_assert(std::is_standard_layout_v<Table>);
    static_assert(offsetof(Table, header) == 0);
    // A standard-layout object and its first member share their address.
    return *reinterpret_cast<const Table*>(table_);  // NOLINT
  }

 private:
  struct Closer {
    void operator()(void* handle) const;
  };
  Module(std::unique_ptr<void, Closer> handle, const ModuleHeader* table);

  std::unique_ptr<void, Closer> handle_;
  const ModuleHeader* table_;
};

// Registers the table of the module `name` (a word, as the build names the module): the same
// code serves the module's entry when it is loaded as tale-NAME.so and the modules linked into
// the tests. One line, at namespace scope, in the file that defines the table.
#define TALE_MODULE_TABLE(name, table)                        \
  const ::tale::ModuleHeader& tale_##name##_module_header();  \
  const ::tale::ModuleHeader& tale_##name##_module_header() { \
    return (table).header;                                    \
  }

// The module `name` of this build. tale loads it from the file tale-NAME.so beside its binary
// (the build tree) or in ../lib/tale/ (an installed tree); the tests and fuzz targets have the
// modules' code linked in instead. A failure is one line naming the module.
Result<Module> openModule(std::string_view name);

// The file name of the module `name`.
std::string moduleFileName(std::string_view name);

}  // namespace tale
