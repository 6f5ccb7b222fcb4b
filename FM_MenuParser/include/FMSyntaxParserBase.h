// Tokenizer of menu code: a cursor over 8-bit text and prefix matching against a keyword table.
#pragma once

#include <cstddef>
#include <cstdint>

class FMKeywordIndex;

// Key names of the shortcut option; the key code of the name at index i is ~i.
constexpr int kShortcutMapCount = 25;
constexpr int kFirstFunctionKeyIndex = 13;  // "F1"; codes -14 to -25 are function keys
extern const char* const shortcutMap[kShortcutMapCount];

// Key code of a one-character shortcut by character code 0 to 127; 0 means no shortcut.
extern const unsigned char char_map[128];

class FMSyntaxParserBase {
public:
    enum eKeyWordValue : int32_t {
        eMenuBar = 0,
        eMenu = 1,
        eMenuItem = 2,
        eMenuScriptItem = 3,
        eMacPreferences = 4,
        eMacQuitItem = 5,
        eMenuItemSeparator = 6,
        eOpenBrace = 7,
        eCloseBrace = 8,
        eOpenParen = 9,
        eCloseParen = 10,
        eComma = 11,
        eBlank = 12,
        eLineEnd = 13,
        eOpenQuote = 14,
        eCloseQuote = 15,
        eEscape = 16,
        eCtrl = 17,
        eAlt = 18,
        eNone = 19,
        eDisable = 20,
        eEnable = 21,
        ePlus = 22,
        eAppMenu = 23,
        eCheckOn = 24,
        eString = 25,
        eContextMenu = 26,
        ePopupMenu = 27,
        eIfWin = 28,
        eIfMac = 29,
        eIfMacClassic = 30,
        eIfMacCarbon = 31,
        eEndIf = 32,
    };
    static constexpr int kTokenCount = 33;

    // One row of a keyword table.
    struct KeyWordMapItem_t {
        char keyword[24];  // NUL-terminated
        eKeyWordValue token;
    };

    // Results of the cursor operations.
    enum { kFound = 0, kNotFound = 1, kEndOfText = 2 };

    // Finds a keyword at the cursor without moving it; the first matching row in table order wins.
    // A null filter or a count of 0 allows every token.
    int GetToken(const eKeyWordValue* filter, int count, int* row, bool ignoreCase) const;
    // Moves over blanks and line ends.
    int SkipDelimiters();
    // SkipDelimiters, then GetToken; on success the cursor moves past the keyword.
    int GetTokenSkipDelimiters(const eKeyWordValue* filter, int count, int* row, bool ignoreCase);
    // Moves over blanks; a line end must follow (else 1). With allLineEnds the line ends are consumed.
    int SkipDelimitersToEndOfLine(bool allLineEnds);
    // Distance from the cursor to the first position where the token matches; 2 at the end of text.
    int GetOffsetToToken(eKeyWordValue token, size_t* offset) const;
    // The same for the nearest position where any token of the filter matches.
    int GetOffsetToAnyToken(const eKeyWordValue* filter, int count, size_t* offset) const;
    // Reads a quoted string; begin and end point into the text, the quotes excluded.
    int GetStringParameter(const char** begin, const char** end);
    // Skips line ends, then takes the run of non-line-end bytes; false at the end of the text.
    bool GetLine(const char** start, size_t* length);

    virtual int GetKeywordNumber() const = 0;
    virtual const KeyWordMapItem_t& GetKeywordMapItem(int index) const = 0;
    // 0-based index of the non-empty line that holds the cursor; the cursor is unchanged.
    virtual int GetCurrentLineNumber();

    const char* GetText() const { return mText; }
    size_t GetLength() const { return mLength; }
    const char* GetCursor() const { return mCursor; }
    void SetCursor(const char* cursor) { mCursor = cursor; }

protected:
    // The text belongs to the caller and must stay unchanged while the parser uses it; the index
    // must describe the rows that GetKeywordMapItem answers.
    FMSyntaxParserBase(const char* text, size_t length, const FMKeywordIndex& index);
    ~FMSyntaxParserBase() = default;

    const char* End() const { return mText + mLength; }
    static uint64_t TokenBit(eKeyWordValue token) { return uint64_t(1) << token; }
    bool IsDelimiterAt(const char* p) const;
    // GetToken, GetTokenSkipDelimiters and GetOffsetToAnyToken over tokens given as bits.
    int FindRowAtCursor(uint64_t tokens, bool ignoreCase) const;
    int SkipDelimitersAndAccept(uint64_t tokens, bool ignoreCase, int* row);
    int GetOffsetToAny(uint64_t tokens, size_t* offset) const;

    const char* mText;
    size_t mLength;
    const char* mCursor;

private:
    const FMKeywordIndex& mIndex;
};
