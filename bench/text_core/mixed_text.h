// About 1 MB of mixed UTF-8 text: ASCII words, accented Latin, Greek, CJK and emoji.
#pragma once

#include <string>

inline const std::string& MixedText()
{
    static const std::string text = [] {
        const char* pieces[] = {"menu ", "File ", "caf\xC3\xA9 ", "\xCE\xB1\xCE\xB2\xCE\xB3 ",
                                "\xE6\x96\x87\xE4\xBB\xB6 ", "\xF0\x9F\x98\x80 ", "Edit-Copy ", "\xC3\x9C" "ber "};
        std::string s;
        for (size_t i = 0; s.size() < (1u << 20); ++i)
            s += pieces[(i * 7 + i / 3) % 8];
        return s;
    }();
    return text;
}
