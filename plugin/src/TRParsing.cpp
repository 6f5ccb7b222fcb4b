/*
 * Parsers for the small texts that parameters carry: mode names, zones, points, switch words and
 * toolbar lists. They work on plain strings without host calls, and report bad input by returning
 * false. Letter case is ignored for ASCII letters only, whatever the locale.
 */
#include "TRParsing.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// One whole number at `text`; false when there is none or it does not fit 16 bits.
bool ReadInt16(const char*& text, int16_t& value)
{
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || n < INT16_MIN || n > INT16_MAX)
        return false;
    // The caller's pointer moves only on success, so successive calls read successive numbers.
    text = end;
    value = int16_t(n);
    return true;
}

}  // namespace

bool TRHasWordAtIgnoringCase(const std::string& text, size_t at, const char* word)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    size_t n = std::strlen(word);
    // Testing `at` first keeps the subtraction from wrapping below zero.
    if (at > text.size() || text.size() - at < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(text[at + i]) != lower(word[i]))
            return false;
    return true;
}

bool TREqualsIgnoringCase(const std::string& text, const char* word)
{
    return text.size() == std::strlen(word) && TRHasWordAtIgnoringCase(text, 0, word);
}

// An empty name stands for any mode. An unknown one sets mode to 0 and returns false.
bool ParseModeName(const std::string& name, int32_t& mode)
{
    static const struct {
        const char* name;
        int32_t mode;
    } kModes[] = {{"browse", kTRModeBrowse}, {"find", kTRModeFind}, {"layout", kTRModeLayout},
                  {"preview", kTRModePreview}, {"", kTRModeAny}};
    for (const auto& m : kModes) {
        if (TREqualsIgnoringCase(name, m.name)) {
            mode = m.mode;
            return true;
        }
    }
    mode = 0;
    return false;
}

// The order is left, top, right, bottom, separated by blanks. The zone is written only when all
// four have been read; text after them is ignored.
bool ParseHotZone(const char* text, TRRect& zone)
{
    if (!text)
        return false;
    int16_t left, top, right, bottom;
    if (!ReadInt16(text, left) || !ReadInt16(text, top) || !ReadInt16(text, right) || !ReadInt16(text, bottom))
        return false;
    zone.left = left;
    zone.top = top;
    zone.right = right;
    zone.bottom = bottom;
    return true;
}

bool ParsePoint(const char* text, TRPoint& point)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // One reset serves both reads, since strtol sets errno on overflow but does not clear it. A
    // missing number reads as 0, so "12" gives v 12 and h 0.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    long h = std::strtol(end, nullptr, 10);
    if (errno == ERANGE || !TRFitsPointCoordinate(v) || !TRFitsPointCoordinate(h))
        return false;
    point.v = int16_t(v);
    point.h = int16_t(h);
    return true;
}

bool TRFitsPointCoordinate(long value) { return value >= INT16_MIN && value <= INT16_MAX; }

void TRCutFileExtension(std::string& name)
{
    size_t dot = name.rfind('.');
    // Only the last extension goes, so "a.b.c" becomes "a.b"; a name whose only dot is its first
    // character stays whole.
    if (dot != std::string::npos && dot != 0)
        name.erase(dot);
}

// Compares exactly, so the text must be lowered already. "on" and "off" work in every case; either
// extra word may be null.
bool TRMatchSwitchWord(const std::string& lowered, const char* trueWord, const char* falseWord, bool& value)
{
    if (lowered == "on" || (trueWord && lowered == trueWord)) {
        value = true;
        return true;
    }
    if (lowered == "off" || (falseWord && lowered == falseWord)) {
        value = false;
        return true;
    }
    return false;
}

// "Standard, Text, On" sets bit 1 and moves p to 10, sets bit 2 and moves p to 16, then finds
// "On": mask 3, show true. A word with no comma after it fails, and any ending other than "On"
// means hide.
bool TRParseToolbarText(const std::string& text, uint32_t& mask, bool& show)
{
    static const struct {
        const char* word;
        uint32_t bit;
    } kWords[] = {{"Standard", 1}, {"Text", 2}};
    size_t p = 0;
    mask = 0;
    for (const auto& w : kWords) {
        // The second attempt lets a word be repeated.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!TRHasWordAtIgnoringCase(text, p, w.word))
                continue;
            mask |= w.bit;
            p += std::char_traits<char>::length(w.word);
            if (p >= text.size() || text[p] != ',')
                return false;
            ++p;
            while (p < text.size() && text[p] == ' ')
                ++p;
        }
    }
    show = TRHasWordAtIgnoringCase(text, p, "On");
    return true;
}
