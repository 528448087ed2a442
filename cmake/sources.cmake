# Every folder's sources are picked up by pattern, so adding a file needs no edit here. Two
# kinds of file are left out by their names: a program's main (main.cpp, NAME_main.cpp), each a
# program of its own, and the code in a browser/ folder, which scripts/web.sh builds with
# Emscripten for a web page.
function(tale_collect out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  list(FILTER result EXCLUDE REGEX "(^|/)([a-z_]+_)?main\\.cpp$")
  list(FILTER result EXCLUDE REGEX "(^|/)browser/")
  list(TRANSFORM result PREPEND ${CMAKE_SOURCE_DIR}/)
  set(${out} ${result} PARENT_SCOPE)
endfunction()
