# Turns the icon fonts' code-point lists (one "name hex" pair a line, sorted by name) into the C++ tables the icon
# catalogue searches. Run by the build: cmake -DINPUT_DIR=... -DOUTPUT=... -P GenerateIconCodePoints.cmake
set(tables
  "kMaterialIconsRegular=MaterialIcons-Regular"
  "kMaterialIconsRound=MaterialIconsRound-Regular"
  "kMaterialIconsOutlined=MaterialIconsOutlined-Regular"
  "kMaterialSymbolsOutlined=MaterialSymbolsOutlined-Regular")

set(out "// Generated at build time from assets/fonts/code-points; edit those lists, not this file.\n")
string(APPEND out "#pragma once\n\n#include <array>\n#include <string_view>\n\nnamespace quelta::icon_fonts {\n\n")
string(APPEND out "struct NamedCodePoint {\n  std::string_view name;\n  char32_t codePoint;\n};\n\n")
foreach(table IN LISTS tables)
  string(REPLACE "=" ";" parts "${table}")
  list(GET parts 0 array)
  list(GET parts 1 font)
  file(STRINGS "${INPUT_DIR}/${font}.txt" lines REGEX "^[a-z0-9_]+ [0-9a-f]+$")
  list(LENGTH lines count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${INPUT_DIR}/${font}.txt holds no code points")
  endif()
  set(rows "")
  foreach(line IN LISTS lines)
    string(REPLACE " " "\", 0x" row "${line}")
    string(APPEND rows "    {\"${row}},\n")
  endforeach()
  string(APPEND out "// ${font}: ${count} names, sorted by name.\n")
  string(APPEND out "inline constexpr std::array<NamedCodePoint, ${count}> ${array}{{\n${rows}}};\n\n")
endforeach()
string(APPEND out "}  // namespace quelta::icon_fonts\n")

# Rewrite only on change so a rebuild does not recompile the catalogue for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL out)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${out}")
