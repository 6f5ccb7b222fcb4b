// Writes the host's standard menu bars as the composer's host menu templates, one file per host
// version and mode named "<version>,<mode>.kstf", from the same default bars the plug-in carries.
#include "TRDefaultMenus.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TRHostIdentity sHost{};

bool AnswerHost(TRHostIdentity* identity)
{
    *identity = sHost;
    return true;
}

struct Version {
    TRHostIdentity host;  // the Pro edition of each host generation
    const char* name;
};

constexpr Version kVersions[] = {
    {{14, 0, 1}, "FileMaker Pro 5"},  {{15, 0, 1}, "FileMaker Pro 5.5"}, {{17, 0, 1}, "FileMaker Pro 6"},
    {{50, 0, 1}, "FileMaker Pro 7"},  {{51, 0, 1}, "FileMaker Pro 8"},   {{52, 0, 1}, "FileMaker Pro 8.5"},
    {{53, 0, 1}, "FileMaker Pro 9"},  {{54, 0, 1}, "FileMaker Pro 10"},  {{55, 0, 1}, "FileMaker Pro 11"},
    {{56, 0, 1}, "FileMaker Pro 12"},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    TRSetHostIdentitySource(&AnswerHost);
    for (const Version& version : kVersions) {
        sHost = version.host;
        const std::pair<const char*, const char*> modes[] = {{"Browse", TRGetDefaultMenuCode()},
                                                             {"Find", TRGetDefaultFindMenuCode()}};
        for (const auto& [mode, code] : modes) {
            if (code == nullptr) {
                std::fprintf(stderr, "no %s bar for %s\n", mode, version.name);
                return 1;
            }
            const std::string file = std::string(argv[1]) + "/" + version.name + "," + mode + ".kstf";
            std::ofstream out(file, std::ios::binary);
            out << code;
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
        }
    }
    return 0;
}
