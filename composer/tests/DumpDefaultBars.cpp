// Writes every default host bar, one file per host and mode, for the composer's round-trip test.
// It runs apart from the test because the bars are generated with the host's full name tables.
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    TRSetHostIdentitySource(&AnswerHost);
    const TRHostIdentity versions[] = {{14, 0, 0}, {15, 0, 0}, {17, 1, 0}, {17, 0, 0}, {50, 0, 0}, {51, 0, 0},
                                       {52, 0, 0}, {53, 0, 0}, {54, 0, 0}, {55, 0, 0}, {56, 0, 0}};
    int written = 0;
    for (const TRHostIdentity& version : versions)
        for (uint8_t appType : {0, 1, 2}) {
            sHost = TRHostIdentity{version.extnVersion, version.hostVersion, appType};
            const char* bars[] = {TRGetDefaultMenuCode(), TRGetDefaultFindMenuCode()};
            for (int find = 0; find < 2; ++find) {
                if (bars[find] == nullptr)
                    continue;
                const std::string name = std::string(argv[1]) + "/bar-" + std::to_string(version.extnVersion) + "-" +
                                         std::to_string(version.hostVersion) + "-" + std::to_string(appType) +
                                         (find ? "-find" : "-browse") + ".txt";
                std::ofstream(name, std::ios::binary) << bars[find];
                ++written;
            }
        }
    return written > 0 ? 0 : 1;
}
