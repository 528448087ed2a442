# Writes the bundled story's built files into a C++ source, so that the tale binary carries
# its story with it. Run with -DFOLDER=<built story folder> -DOUTPUT=<the .cpp to write>.
file(GLOB files RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT files)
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
file(WRITE ${OUTPUT}.new
  "// Generated from the bundled story's built files; do not edit.\n"
  "#include \"app/bundled_story.h\"\n\n"
  "namespace tale::app {\n\nnamespace {\n${arrays}}  // namespace\n\n"
  "std::span<const pc::FileView> bundledStory() {\n"
  "  static constexpr pc::FileView files[] = {\n${entries}  };\n"
  "  return files;\n}\n\n}  // namespace tale::app\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
