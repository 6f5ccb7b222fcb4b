# Writes a C++ source holding every file of GOLDEN_DIR as bytes, looked up by file name.
file(GLOB files LIST_DIRECTORIES false ${GOLDEN_DIR}/*.txt)
set(rows "")
set(arrays "")
set(index 0)
foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char kBytes${index}[] = {${bytes} 0};\n")
    string(APPEND rows "    {\"${name}\", kBytes${index}, sizeof kBytes${index} - 1},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from the golden files; do not edit.
#include \"GoldenTexts.h\"
#include <cstddef>
namespace {
${arrays}
struct Golden { const char* name; const unsigned char* bytes; size_t size; };
const Golden kGolden[] = {
${rows}};
}
std::string GoldenText(const std::string& name)
{
    for (const Golden& golden : kGolden)
        if (name == golden.name)
            return std::string(reinterpret_cast<const char*>(golden.bytes), golden.size);
    return std::string();
}
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
