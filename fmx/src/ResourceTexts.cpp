/*
 * Finds a string's place in a counted list of length-prefixed strings, and turns version texts
 * into a record. The list search checks each length against the given size before it compares. The
 * version reader stores the three numbers of the short version only when all of them have been
 * read; a missing text or an unreadable number leaves the record's own default.
 */
#include "ResourceTexts.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace fmx {

namespace {

// One "%d" as scanf reads it (white space, a sign, digits), without its undefined overflow.
bool ReadInt(const char*& text, int& value)
{
    char* end = nullptr;
    errno = 0;
    long read = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    // A long can be wider than an int, so the value is limited before the cast.
    if (read > INT_MAX)
        read = INT_MAX;
    if (read < INT_MIN)
        read = INT_MIN;
    value = int(read);
    text = end;
    return true;
}

uint8_t StageOf(const char* word)
{
    static const struct {
        const char* word;
        uint8_t stage;
    } kStages[] = {{"development", VersionRecord::kDevelopment}, {"alpha", VersionRecord::kAlpha},
                   {"beta", VersionRecord::kBeta},               {"final", VersionRecord::kFinal},
                   {"release", VersionRecord::kFinal}};
    for (const auto& s : kStages)
        if (std::strcmp(word, s.word) == 0)
            return s.stage;
    // A word that is not in the table counts as development.
    return VersionRecord::kDevelopment;
}

}  // namespace

int16_t FindInStringList(const uint8_t* list, size_t size, const std::string& wanted)
{
    if (!list || size < 2 || wanted.empty())
        return -1;
    // Bytes 0x01 0x02 make 258; a count with its top bit set is negative, and the loop then does
    // not run.
    const int count = int16_t(list[0] << 8 | list[1]);
    size_t at = 2;
    for (int i = 0; i < count && at < size; ++i) {
        const size_t length = list[at];
        if (at + 1 + length > size)
            break;
        if (length == wanted.size() && std::memcmp(list + at + 1, wanted.data(), length) == 0)
            return int16_t(i);
        at += 1 + length;
    }
    return -1;
}

VersionRecord VersionFromKeys(const char* shortVersion, const char* build, const char* stage)
{
    VersionRecord version;
    if (shortVersion) {
        int major = 0, minor = 0, bugfix = 0;
        const char* p = shortVersion;
        // The chain stops at the first mismatch: "1.2" fails at the second dot, and none of the
        // three numbers is stored.
        if (ReadInt(p, major) && *p == '.' && ReadInt(++p, minor) && *p == '.' && ReadInt(++p, bugfix)) {
            version.major = int16_t(major);
            version.minor = int16_t(minor);
            version.bugfix = int16_t(bugfix);
        }
        int number = 0;
        const char* b = build;
        if (b && ReadInt(b, number))
            version.build = int16_t(number);
    }
    if (stage)
        version.stage = StageOf(stage);
    return version;
}

}  // namespace fmx
