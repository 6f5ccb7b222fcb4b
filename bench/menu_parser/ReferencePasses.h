// The references the reader is measured against: the least any reader of the text must do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// One memchr call per line: finds every line end (the text's first, CR or LF).
inline size_t CountLinesByMemchr(const char* text, size_t length)
{
    const char* firstCR = static_cast<const char*>(std::memchr(text, '\r', length));
    const char* firstLF = static_cast<const char*>(std::memchr(text, '\n', length));
    const char lineEnd = firstLF != nullptr && (firstCR == nullptr || firstLF < firstCR) ? '\n' : '\r';
    size_t lines = 0;
    const char* p = text;
    const char* end = p + length;
    while ((p = static_cast<const char*>(std::memchr(p, lineEnd, static_cast<size_t>(end - p)))) != nullptr) {
        ++lines;
        ++p;
    }
    return lines;
}

// Every byte looked up once in a 256-entry table of byte classes, as a lexer must at least do.
inline uint32_t SumByteClasses(const char* text, size_t length)
{
    static const std::array<uint8_t, 256> kClasses = [] {
        std::array<uint8_t, 256> classes{};
        for (int c = 0; c < 256; ++c) {
            if (c == ' ' || c == '\t')
                classes[c] = 1;
            else if (c == '\r' || c == '\n')
                classes[c] = 2;
            else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
                classes[c] = 3;
            else if (c == '"')
                classes[c] = 4;
            else
                classes[c] = 5;
        }
        return classes;
    }();
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += kClasses[static_cast<unsigned char>(text[i])];
    return sum;
}
