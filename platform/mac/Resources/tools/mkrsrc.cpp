// Builds a resource file from a text description:
//   'STR#' 144 "name"      starts a string list; each following line "text" is one string
//   'TEXT' 128 "name" "text"
// Lines starting with # are comments. Usage: mkrsrc <description> <output>
#include <fstream>
#include <iostream>
#include <sstream>

#include "mac/ResourceFile.h"

namespace {

// The quoted strings of a line (backslash escapes the next character).
std::vector<std::string> Quoted(const std::string& line)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '"')
            continue;
        std::string s;
        // Starts just past the opening quote and stops on the closing one, which the outer loop
        // then steps over. A string without a closing quote runs to the end of the line.
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            // The character after a backslash is taken as it is, so \" does not end the string. A
            // backslash that ends the line has nothing to escape and is kept.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            s += line[i];
        }
        out.push_back(s);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: mkrsrc <description> <output>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "mkrsrc: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<mac::resources::Resource> resources;
    std::vector<std::string> list;
    bool inList = false;
    // Packs the collected strings into the most recently added resource, so it has to run before
    // another one is appended. Outside a list it changes no resource.
    auto finishList = [&] {
        if (inList)
            resources.back().data = mac::resources::MakeStringList(list);
        inList = false;
        list.clear();
    };
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        if (line[start] == '\'') {
            finishList();
            std::istringstream fields(line.substr(start));
            std::string type;
            int id = 0;
            fields >> type >> id;
            auto strings = Quoted(line.substr(start + 6));
            if (type.size() != 6 || type.back() != '\'' || !fields || strings.empty()) {
                std::cerr << argv[1] << ":" << lineNo << ": expected 'TYPE' id \"name\"\n";
                return 1;
            }
            // Packs the four characters with the first in the highest byte, so TEXT becomes
            // 0x54455854.
            uint32_t code = 0;
            for (int i = 1; i <= 4; ++i)
                code = code << 8 | uint8_t(type[i]);
            // The second quoted string is the data; for a string list, finishList replaces it with
            // the packed strings.
            resources.push_back({code, int16_t(id), strings[0], strings.size() > 1 ? strings[1] : ""});
            inList = code == 'STR#';
            continue;
        }
        auto strings = Quoted(line);
        // Reached by lines that start neither a resource nor a comment. Each must hold exactly one
        // quoted string and follow a list header.
        if (!inList || strings.size() != 1) {
            std::cerr << argv[1] << ":" << lineNo << ": a string line outside a 'STR#' list\n";
            return 1;
        }
        list.push_back(strings[0]);
    }
    // The last list has no later resource line to close it.
    finishList();
    std::ofstream out(argv[2], std::ios::binary);
    out << mac::resources::WriteResourceFile(resources);
    // A failed open of the output file shows up here as exit code 1.
    return out ? 0 : 1;
}
