/*
 * Holds a fixed table of host versions and looks entries up by version number, by name or from the
 * environment. The table is a function-local static that is never changed, so the returned
 * pointers and references stay valid while the program runs.
 */
#include "host/Profiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

// Reads the last character of the version text, so "Pro 12.0v2" gives 2. The text has to end in a
// digit.
uint8_t Profile::Digit() const
{
    size_t n = std::strlen(versionText);
    return n ? uint8_t(versionText[n - 1] - '0') : 0;
}

// Version 56 occurs twice in the table, so its names carry the digit, as in "56-1" and "56-2"; the
// others are the bare number.
std::string Profile::Name() const
{
    std::string name = std::to_string(version);
    return version == 56 ? name + "-" + std::to_string(Digit()) : name;
}

const std::vector<Profile>& AllProfiles()
{
    static const std::vector<Profile> profiles = {
        {50, 50, "Pro 7.0v3"},  {51, 51, "Pro 8.0v3"},  {52, 51, "Pro 8.5v2"},  {53, 51, "Pro 9.0v3"},
        {54, 51, "Pro 10.0v3"}, {55, 52, "Pro 11.0v4"}, {56, 52, "Pro 12.0v1"}, {56, 52, "Pro 12.0v2"},
    };
    return profiles;
}

const Profile* FindProfile(int16_t version, uint8_t digit)
{
    // The digit matters only for 56; for other versions it is ignored.
    for (const auto& p : AllProfiles())
        if (p.version == version && (version != 56 || p.Digit() == digit))
            return &p;
    return nullptr;
}

const Profile* FindProfile(const std::string& name)
{
    for (const auto& p : AllProfiles())
        if (p.Name() == name)
            return &p;
    return nullptr;
}

std::string ProfileNames(const char* separator)
{
    std::string names;
    for (const auto& p : AllProfiles())
        names += (names.empty() ? "" : separator) + p.Name();
    return names;
}

const Profile& ProfileOfEnvironment()
{
    const char* name = std::getenv("KST_HOST_PROFILE");
    const Profile* p = FindProfile(std::string(name ? name : "56-2"));
    if (!p) {
        std::fprintf(stderr, "unknown host profile %s\n", name);
        std::abort();
    }
    return *p;
}

}  // namespace host
