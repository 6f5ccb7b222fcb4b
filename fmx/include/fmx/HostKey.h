// The host's catalog key of a layout or script, kept by value: a length byte and at most 15 key
// bytes. Keys arrive from the host as a length byte followed by the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fmx {

class HostKey {
public:
    static constexpr size_t kMaxLength = 15;

    HostKey() = default;
    // Copies a counted key (length byte, then the bytes); throws std::invalid_argument
    // "invalid key data" for a null pointer or a length above 15.
    explicit HostKey(const uint8_t* counted) { Assign(counted); }
    void Assign(const uint8_t* counted);

    size_t size() const { return fLength; }
    const uint8_t* data() const { return fBytes; }
    // The counted form the host takes: the length byte, then the bytes.
    const uint8_t* Counted() const { return &fLength; }

    friend bool operator==(const HostKey& a, const HostKey& b);
    friend bool operator!=(const HostKey& a, const HostKey& b) { return !(a == b); }

private:
    uint8_t fLength = 0;
    uint8_t fBytes[kMaxLength] = {};
};

// A key as the host writes it: a length byte and up to 16 bytes. Handing it on as a HostKey
// refuses more than 15.
struct HostKeyHolder {
    uint8_t length = 0;
    uint8_t bytes[16] = {};

    void Clear() { *this = HostKeyHolder(); }
    // Throws std::invalid_argument "invalid key data" when the length is above 16.
    HostKey ToKey() const;
};

}  // namespace fmx
