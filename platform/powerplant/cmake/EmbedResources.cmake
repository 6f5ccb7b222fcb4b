# Writes a C++ source that registers every resource file of RESOURCE_DIR, named <type>_<id>.json
# (type "STRx" stands for 'STR#'), through a function named FUNCTION.
file(GLOB files LIST_DIRECTORIES false ${RESOURCE_DIR}/*.json)
list(SORT files)
set(arrays "")
set(rows "")
set(index 0)
foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME_WE)
    string(REGEX MATCH "^([A-Za-z#]+)_(-?[0-9]+)$" matched ${name})
    if(NOT matched)
        message(FATAL_ERROR "resource file name ${name} is not <type>_<id>")
    endif()
    set(type ${CMAKE_MATCH_1})
    set(id ${CMAKE_MATCH_2})
    if(type STREQUAL "STRx")
        set(type "STR#")
    endif()
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char kText${index}[] = {${bytes} 0};\n")
    string(APPEND rows "    {'${type}', ${id}, reinterpret_cast<const char*>(kText${index}), sizeof kText${index} - 1},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from the resource files; do not edit.
#include \"pp/UResources.h\"
namespace {
${arrays}
const SResource kResources[] = {
${rows}};
}
void ${FUNCTION}()
{
    RegisterResources(kResources, sizeof kResources / sizeof kResources[0]);
}
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
