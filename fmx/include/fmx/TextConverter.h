// Text converters between the plug-in's encodings: single-byte tables between the Mac and the
// Windows character sets, and UTF-8 to and from UTF-16. Shared through plain reference counts.
#pragma once

#include <cstdint>

namespace fmx {

enum TextConvStatus : int32_t {
    kConvOK = 0,
    kConvTargetTooSmall = 4,  // the target is too small, or filled up
    kConvMissingBuffer = 5,   // a null source or target
    kConvUnsupported = 6,     // the target encoding is not supported
};

class TextConverter {
public:
    TextConverter(int32_t from, int32_t to) : from_(from), to_(to) {}
    virtual ~TextConverter() = default;
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    // Converts length source units into the target (capacity in target units); count receives
    // the units written. Replacement and loss apply where a character cannot be represented.
    virtual int32_t Convert(const void* source, uint32_t length, void* target, uint32_t capacity, uint32_t* count,
                            uint32_t flags, const char* replacement, bool* loss) = 0;

    void AddRef() { ++refCount_; }
    // Gives one reference back; the last one deletes the converter.
    void Release()
    {
        if (--refCount_ == 0)
            delete this;
    }
    int32_t RefCount() const { return refCount_; }
    int32_t From() const { return from_; }
    int32_t To() const { return to_; }

private:
    int32_t refCount_ = 0;
    int32_t from_;
    int32_t to_;
};

// Byte text to byte text.
class TextConvMByteToMByte : public TextConverter {
public:
    using TextConverter::TextConverter;
    int32_t Convert(const void* source, uint32_t length, void* target, uint32_t capacity, uint32_t* count,
                    uint32_t flags, const char* replacement, bool* loss) override;
    virtual int32_t ConvertBytes(const char* source, uint32_t length, char* target, uint32_t capacity,
                                 uint32_t* count, uint32_t flags, const char* replacement, bool* loss) = 0;
};

// Single-byte set to single-byte set through a 256-byte table (not owned); a table entry '?'
// marks a byte the target set cannot represent.
class TextConvSByteToSByte : public TextConvMByteToMByte {
public:
    TextConvSByteToSByte(int32_t from, int32_t to, const uint8_t* table) : TextConvMByteToMByte(from, to), table_(table) {}
    int32_t ConvertBytes(const char* source, uint32_t length, char* target, uint32_t capacity, uint32_t* count,
                         uint32_t flags, const char* replacement, bool* loss) override;
    virtual int32_t ConvertInPlace(char* buffer, uint32_t length, const char* replacement, bool* loss);

private:
    uint8_t Map(uint8_t byte, const char* replacement, bool* loss) const;

    const uint8_t* table_;
};

// Bytes to UTF-16; only UTF-8 sources are converted.
class TextConvMByteToWChar : public TextConverter {
public:
    explicit TextConvMByteToWChar(int32_t from) : TextConverter(from, -1) {}
    int32_t Convert(const void* source, uint32_t length, void* target, uint32_t capacity, uint32_t* count,
                    uint32_t flags, const char* replacement, bool* loss) override;
    virtual int32_t ConvertToWide(const char* source, uint32_t length, uint16_t* target, uint32_t capacity,
                                  uint32_t* count);
};

// UTF-16 to bytes; only UTF-8 targets are converted.
class TextConvWCharToMByte : public TextConverter {
public:
    explicit TextConvWCharToMByte(int32_t to) : TextConverter(-1, to) {}
    int32_t Convert(const void* source, uint32_t length, void* target, uint32_t capacity, uint32_t* count,
                    uint32_t flags, const char* replacement, bool* loss) override;
    virtual int32_t ConvertFromWide(const uint16_t* source, uint32_t length, char* target, uint32_t capacity,
                                    uint32_t* count, const char* replacement);
};

}  // namespace fmx
