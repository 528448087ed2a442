# Writes the files of a folder into a C++ source, so that the tale binary carries them with it:
# the bundled story's built files, or the web page's. Run with -DFOLDER=<folder> (empty or
# missing: no files) -DOUTPUT=<the .cpp to write>; -DHEADER, -DNAMESPACE and -DFUNCTION name
# the header that declares the function, its namespace and its name (by default the bundled
# story's).
if(NOT DEFINED HEADER)
  set(HEADER app/bundled_story.h)
  set(NAMESPACE tale::app)
  set(FUNCTION bundledStory)
endif()
set(files "")
if(FOLDER AND IS_DIRECTORY ${FOLDER})
  file(GLOB files RELATIVE ${FOLDER} ${FOLDER}/*)
  # Hidden files are no files of the story or the page: the mark of the folder's builder.
  list(FILTER files EXCLUDE REGEX "^[.]")
  list(SORT files)
endif()
set(arrays "")
set(entries "")
set(index 0)
foreach(name ${files})
  file(READ ${FOLDER}/${name} content HEX)
  string(LENGTH "${content}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
  # An empty file still needs one element; its size says it is empty.
  if(size EQUAL 0)
    set(bytes "0")
  endif()
  string(APPEND arrays "constexpr uint8_t file${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${name}\", std::span<const uint8_t>(file${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  set(body "  return {};\n")
else()
  set(body "  static constexpr story::FileView files[] = {\n${entries}  };\n  return files;\n")
endif()
file(WRITE ${OUTPUT}.new
  "// Generated from the files of ${FOLDER}; do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${NAMESPACE} {\n\nnamespace {\n${arrays}}  // namespace\n\n"
  "std::span<const story::FileView> ${FUNCTION}() {\n${body}}\n\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
