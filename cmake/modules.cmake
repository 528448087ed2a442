# A module is a folder of code with one registration line:
#   tale_module(NAME FOLDER LIBS library...)
# Every .cpp below FOLDER is compiled once, into tale-NAME.so beside the binary, which loads it
# only when a reading needs it, and into the library tale_NAME that the tests and the fuzz
# targets link in instead (tale_linked_modules). The folder's table file registers the table
# with TALE_MODULE_TABLE(NAME, table) (base/module.h); the entry, the one symbol the module
# exports, is made here. A module binds only to what the binary exports (base/export.h).
function(tale_module name folder)
  cmake_parse_arguments(PARSE_ARGV 2 module "" "" "LIBS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(tale_${name}_code OBJECT ${sources})
  set_target_properties(tale_${name}_code PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(tale_${name}_code PRIVATE ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(tale_${name}_code PUBLIC ${module_LIBS})

  set(TALE_MODULE_NAME ${name})
  set(entry ${CMAKE_BINARY_DIR}/generated/modules/${name}_entry.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/module_entry.cpp.in ${entry} @ONLY)
  add_library(tale_${name}_module MODULE ${entry})
  target_include_directories(tale_${name}_module PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(tale_${name}_module PRIVATE tale_${name}_code)
  set_target_properties(tale_${name}_module PROPERTIES OUTPUT_NAME tale-${name} PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/module.map)
  target_link_options(tale_${name}_module PRIVATE
    "LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/module.map")

  add_library(tale_${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(tale_${name} PUBLIC tale_${name}_code)
  string(TOUPPER ${name} upper)
  target_compile_definitions(tale_${name} PUBLIC TALE_HAVE_${upper}_MODULE=1)
  set_property(GLOBAL APPEND PROPERTY TALE_MODULE_NAMES ${name})
  set_property(GLOBAL APPEND PROPERTY TALE_MODULE_FOLDERS ${folder})
endfunction()

# The sources of FOLDERS, as tale_collect gives them, without those of the modules' folders.
function(tale_collect_outside_modules out)
  tale_collect(found ${ARGN})
  get_property(folders GLOBAL PROPERTY TALE_MODULE_FOLDERS)
  foreach(folder ${folders})
    list(FILTER found EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Once every module is registered: the binary waits for its modules, and tale_linked_modules
# holds their code for the tests, with the openModule that finds it; the libraries after the
# binary's name are those whose code the modules call back into.
function(tale_finish_modules binary)
  get_property(names GLOBAL PROPERTY TALE_MODULE_NAMES)
  set(TALE_LINKED_DECLARATIONS "")
  set(TALE_LINKED_CASES "")
  set(libraries)
  foreach(name ${names})
    add_dependencies(${binary} tale_${name}_module)
    string(APPEND TALE_LINKED_DECLARATIONS
      "const tale::ModuleHeader& tale_${name}_module_header();\n")
    string(APPEND TALE_LINKED_CASES
      "  if (name == \"${name}\") return Module::linkedIn(tale_${name}_module_header());\n")
    list(APPEND libraries tale_${name})
    target_link_libraries(tale_${name} PUBLIC ${ARGN})
  endforeach()
  set(linked ${CMAKE_BINARY_DIR}/generated/modules/linked_modules.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/linked_modules.cpp.in ${linked} @ONLY)
  add_library(tale_linked_modules OBJECT ${linked})
  target_link_libraries(tale_linked_modules PUBLIC ${libraries})
endfunction()
