/*
 * Turns the host's counted application name into a type and a revision. CountedHostName cuts the
 * record down to a view, which the other two functions search as case-sensitive text. The view
 * points into the record, so the record must outlive it.
 */
#include "HostIdentity.h"

#include <cstring>
#include <cstdlib>
#include <string>

namespace fmx {

int ClassifyHostName(std::string_view name)
{
    // Tested first and anywhere in the name, so "Pro Dev" gives 0 and not the 1 of its prefix.
    if (name.find("Dev") != std::string_view::npos)
        return 0;
    static const struct {
        const char* prefix;
        int type;
    } kPrefixes[] = {{"Runtime", 2}, {"Server", 3}, {"Web", 4}, {"Mobile", 5}, {"Pro", 1}};
    for (const auto& p : kPrefixes) {
        if (name.substr(0, std::char_traits<char>::length(p.prefix)) == p.prefix)
            return p.type;
    }
    return -1;
}

uint8_t GetHostRevisionFromName(std::string_view name)
{
    size_t at = std::string_view::npos;
    for (const char* version : {"6.0", "5.0", "5.5"}) {
        at = name.find(version);
        if (at != std::string_view::npos)
            break;
    }
    if (at == std::string_view::npos)
        return 0;
    std::string rest(name.substr(at + 3));
    size_t v = 0;
    // strchr also matches the terminator, hence the extra NUL test. "Pro 6.0v4" leaves "v4" and
    // gives 4; "5.5dv2" skips the 'd' and gives 2.
    if (!rest.empty() && std::strchr("defnstDEFNST", rest[0]) && rest[0] != '\0')
        v = 1;
    if (v >= rest.size() || rest[v] != 'v')
        return 0;
    return uint8_t(std::atol(rest.c_str() + v + 1));
}

std::string_view CountedHostName(const uint8_t* counted)
{
    // The host writes a signed length byte; a negative one or one past 62 cannot be taken whole.
    const int length = int8_t(counted[0]);
    const size_t taken = length < 0 ? 0 : length > 62 ? 62 : size_t(length);
    return std::string_view(reinterpret_cast<const char*>(counted + 1), taken);
}

}  // namespace fmx
