// About 1 MB of UTF-8 text of three kinds: mixed (ASCII words, accented Latin, Greek, CJK and
// emoji), CJK (Chinese and Japanese words of 3-byte characters with a blank or punctuation
// between them), and plain ASCII.
#pragma once

#include <cstddef>
#include <string>

inline std::string TextOfPieces(const char* const* pieces, size_t count)
{
    std::string s;
    for (size_t i = 0; s.size() < (1u << 20); ++i)
        s += pieces[(i * 7 + i / 3) % count];
    return s;
}

inline const std::string& MixedText()
{
    static const char* const pieces[] = {"menu ", "File ", "caf\xC3\xA9 ", "\xCE\xB1\xCE\xB2\xCE\xB3 ",
                                         "\xE6\x96\x87\xE4\xBB\xB6 ", "\xF0\x9F\x98\x80 ", "Edit-Copy ", "\xC3\x9C" "ber "};
    static const std::string text = TextOfPieces(pieces, 8);
    return text;
}

inline const std::string& CjkText()
{
    static const char* const pieces[] = {
        "\xE6\x96\x87\xE4\xBB\xB6",                          // 文件
        "\xE7\xB7\xA8\xE9\x9B\x86\xE3\x80\x81",              // 編集、
        "\xE3\x83\xA1\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC ",  // メニュー
        "\xE8\xA1\xA8\xE7\xA4\xBA\xE3\x80\x82",              // 表示。
        "\xE8\xA8\x98\xE9\x8C\xB2\xE3\x82\x92\xE8\xBF\xBD\xE5\x8A\xA0 ",  // 記録を追加
        "\xE5\x8D\xB0\xE5\x88\xB7",                          // 印刷
        "\xE7\xAA\x97\xE5\x8F\xA3 ",                         // 窗口
        "\xE5\xB8\xAE\xE5\x8A\xA9\xEF\xBC\x8C",              // 帮助，
    };
    static const std::string text = TextOfPieces(pieces, 8);
    return text;
}

inline const std::string& AsciiText()
{
    static const char* const pieces[] = {"menu ", "File ", "Edit-Copy ", "FM_MENUITEM(FM_COPY) ",
                                         "Records ", "Window\r", "Help ", "\"Print\" "};
    static const std::string text = TextOfPieces(pieces, 8);
    return text;
}
