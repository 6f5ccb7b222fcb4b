/*
 * Turns a list of resources into the bytes of a resource file and back. Parsing moves a
 * bounds-checked cursor through the bytes and hands over the list only when the whole file is
 * accepted; writing appends the same fields in the same order. String list data is built
 * separately, with its count high byte first.
 */
#include "mac/ResourceFile.h"

namespace mac::resources {
namespace {

// Holds a reference, so the string must outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}
    bool Bytes(size_t n, std::string& out)
    {
        // pos_ never passes the end, so this subtraction cannot wrap, while pos_ + n could for a
        // huge length.
        if (s_.size() - pos_ < n)
            return false;
        out = s_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    template <typename T>
    bool Int(T& out)
    {
        std::string b;
        if (!Bytes(sizeof(T), b))
            return false;
        uint64_t v = 0;
        // The bytes 34 12 give 0x1234.
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= uint64_t(uint8_t(b[i])) << (8 * i);
        out = T(v);
        return true;
    }
    bool AtEnd() const { return pos_ == s_.size(); }

private:
    const std::string& s_;
    size_t pos_ = 0;
};

template <typename T>
void PutInt(std::string& out, T v)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out += char(uint64_t(v) >> (8 * i));
}

}  // namespace

bool ParseResourceFile(const std::string& bytes, std::vector<Resource>& out)
{
    Reader r(bytes);
    std::string magic;
    uint16_t version = 0, count = 0;
    if (!r.Bytes(4, magic) || magic != "KRSF" || !r.Int(version) || version != 1 || !r.Int(count))
        return false;
    std::vector<Resource> resources;
    for (uint16_t i = 0; i < count; ++i) {
        Resource res;
        std::string type;
        uint8_t nameLength = 0;
        uint32_t dataLength = 0;
        if (!r.Bytes(4, type) || !r.Int(res.id) || !r.Int(nameLength) || !r.Bytes(nameLength, res.name) ||
            !r.Int(dataLength) || !r.Bytes(dataLength, res.data))
            return false;
        res.type = uint32_t(uint8_t(type[0])) << 24 | uint32_t(uint8_t(type[1])) << 16 |
                   uint32_t(uint8_t(type[2])) << 8 | uint8_t(type[3]);
        resources.push_back(std::move(res));
    }
    // Bytes left over after the last resource make the file invalid.
    if (!r.AtEnd())
        return false;
    out = std::move(resources);
    return true;
}

std::string WriteResourceFile(const std::vector<Resource>& resources)
{
    std::string out = "KRSF";
    PutInt<uint16_t>(out, 1);
    PutInt<uint16_t>(out, uint16_t(resources.size()));
    for (const auto& r : resources) {
        // The type goes out high byte first, unlike the PutInt fields.
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char(r.type >> shift);
        PutInt<int16_t>(out, r.id);
        // The cut keeps the length within its single byte.
        std::string name = r.name.substr(0, 255);
        PutInt<uint8_t>(out, uint8_t(name.size()));
        out += name;
        PutInt<uint32_t>(out, uint32_t(r.data.size()));
        out += r.data;
    }
    return out;
}

std::string MakeStringList(const std::vector<std::string>& strings)
{
    std::string out;
    // 300 strings give the bytes 01 2C.
    out += char(strings.size() >> 8);
    out += char(strings.size());
    for (const auto& s : strings) {
        std::string cut = s.substr(0, 255);
        out += char(cut.size());
        out += cut;
    }
    return out;
}

}  // namespace mac::resources
