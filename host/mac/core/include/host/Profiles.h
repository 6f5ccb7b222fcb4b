// The hosts the simulation plays: one per interface version 50 to 56 (56 in two revisions).
// Each sends the interface version and version text its generation sends; the plug-in
// normalises them to the profile's version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct Profile {
    int16_t version;          // the normalised interface version
    int16_t sentVersion;      // what the host puts in the call block
    const char* versionText;  // its last character is the host's version digit
    uint8_t Digit() const;
    std::string Name() const; // "54", or "56-1" / "56-2" for the revisions of 56
};

const std::vector<Profile>& AllProfiles();
// The profile of a version (for 56 the revision of that digit, 2 by default); null when none.
const Profile* FindProfile(int16_t version, uint8_t digit = 2);
// A profile by Name(); null when none.
const Profile* FindProfile(const std::string& name);
// Every profile's Name() in order, joined by the separator ("50|51|...|56-2").
std::string ProfileNames(const char* separator);
// The profile that KST_HOST_PROFILE names, "56-2" when it is unset; a name of none aborts the
// program, as every run of a test or benchmark is meant for one host.
const Profile& ProfileOfEnvironment();

}  // namespace host
