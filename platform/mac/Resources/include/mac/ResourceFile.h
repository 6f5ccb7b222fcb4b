// Our resource file format, little-endian:
//   "KRSF", uint16 version (1), uint16 count, then per resource:
//   type (4 bytes, first character first), int16 id, uint8 name length, name bytes,
//   uint32 data length, data bytes.
// A 'STR#' resource's data is an int16 count (big-endian, as the system stores it) and that many
// length-prefixed strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mac::resources {

struct Resource {
    uint32_t type;
    int16_t id;
    std::string name;
    std::string data;
};

// The file's resources; false when it is not a well-formed resource file.
bool ParseResourceFile(const std::string& bytes, std::vector<Resource>& out);
std::string WriteResourceFile(const std::vector<Resource>& resources);
// A 'STR#' resource's data from strings (each at most 255 bytes; longer ones are cut).
std::string MakeStringList(const std::vector<std::string>& strings);

}  // namespace mac::resources
