/*
 * Finds the first thing in a text that menu code has no way to hold, and turns it into a sentence
 * for a row. The row check passes its texts one by one through the same test that serves a single
 * text.
 */
#include "FM_MenuCodeText.h"

#include "FM_ComposerItemData.h"

namespace {

// The code panel breaks lines at these as at CR and LF.
constexpr const char* kUnicodeLineBreaks[] = {"\xE2\x80\xA8", "\xE2\x80\xA9"};

}  // namespace

std::optional<std::string> FM_WhatMenuCodeCannotHold(const std::string& text)
{
    if (text.find('"') != std::string::npos)
        return std::string("a double quote (\")");
    if (text.find_first_of("\r\n") != std::string::npos)
        return std::string("a line break");
    // Each of these is three bytes long, so it is sought as a whole string and not byte by byte.
    for (const char* lineBreak : kUnicodeLineBreaks)
        if (text.find(lineBreak) != std::string::npos)
            return std::string("a line break");
    if (text.find('\0') != std::string::npos)
        return std::string("a NUL character");
    return std::nullopt;
}

std::optional<std::string> FM_WhyRowTextsCannotBeWritten(FM_ComposerItemData& row)
{
    const struct {
        const char* what;
        std::string text;
    } texts[] = {
        {"caption", row.GetName()},
        {row.GetItemKind() == mb_item_kind_menuitem ? "command" : "script name", row.GetScriptOrOrigMenuName()},
        {"user string", row.GetUserString()},
    };
    // The order of the table decides the message: a bad caption hides a bad user string.
    for (const auto& text : texts)
        if (const std::optional<std::string> fault = FM_WhatMenuCodeCannotHold(text.text))
            return "Its " + std::string(text.what) + " holds " + *fault + ", which menu code can not hold.";
    return std::nullopt;
}
