#include "FMSyntaxParser.h"

#include "FMByteScan.h"
#include "FMKeywordIndex.h"
#include "FMMenuLexer.h"
#include "FMNameIndex.h"
#include "FMNameTables.h"
#include "FMTokenReader.h"

#include <cstring>
#include <string>

namespace {

static_assert(FMSyntaxParser::kKeyWordCount <= FMKeywordIndex::kMaxRows, "the keyword index holds the table");

const FMKeywordIndex& KeywordIndex()
{
    static const FMKeywordIndex index(FMSyntaxParser::sKeyWordMap, FMSyntaxParser::kKeyWordCount);
    return index;
}

const FMMenuLexer& Lexer()
{
    static const FMMenuLexer lexer(FMSyntaxParser::sKeyWordMap, FMSyntaxParser::kKeyWordCount);
    return lexer;
}

using Token = FMSyntaxParserBase::eKeyWordValue;

// Statement keywords of a menu body and of an application menu body, in the order they are sought
// (a keyword that is a prefix of another is sought after it).
const Token kMenuBodyKeywords[] = {FMSyntaxParserBase::eMenuItemSeparator, FMSyntaxParserBase::eMenuScriptItem,
                                   FMSyntaxParserBase::eMenuItem, FMSyntaxParserBase::eMenu};
const Token kAppleMenuBodyKeywords[] = {FMSyntaxParserBase::eMacQuitItem,    FMSyntaxParserBase::eMenuItemSeparator,
                                        FMSyntaxParserBase::eMenuScriptItem, FMSyntaxParserBase::eMenuItem,
                                        FMSyntaxParserBase::eMenu,           FMSyntaxParserBase::eMacPreferences};

}  // namespace

// Statement keywords in the order they are sought, with what seeking them needs at hand.
struct FMSyntaxParser::StatementList {
    static constexpr int kMax = 8;

    template <int N>
    explicit StatementList(const Token (&list)[N]) : count(N)
    {
        static_assert(N <= kMax, "a statement list holds at most kMax keywords");
        for (int8_t& index : indexOfToken)
            index = -1;
        for (int k = 0; k < N; ++k) {
            keywords[k] = list[k];
            indexOfToken[list[k]] = static_cast<int8_t>(k);
        }
        for (int from = N - 1; from >= 0; --from)
            rowsFrom[from] = rowsFrom[from + 1] | Lexer().RowsOfToken(list[from]);
        for (int row = 0; row < FMSyntaxParser::kKeyWordCount; ++row)
            indexOfRow[row] = indexOfToken[FMSyntaxParser::sKeyWordMap[row].token];
    }

    int count;
    Token keywords[kMax] = {};
    uint64_t rowsFrom[kMax + 1] = {};                 // rows of keywords[from, count)
    int8_t indexOfToken[FMSyntaxParserBase::kTokenCount];  // -1 when not in the list
    int8_t indexOfRow[FMSyntaxParser::kKeyWordCount];       // of the row's token
};

// Rows, as bits, of the keyword groups that the parser seeks, found once.
struct FMSyntaxParser::KeywordGroups {
    explicit KeywordGroups(const FMMenuLexer& lexer)
        : directives(lexer.RowsOf(TokenBit(eIfWin) | TokenBit(eIfMac) | TokenBit(eIfMacClassic) |
                                  TokenBit(eIfMacCarbon) | TokenBit(eEndIf))),
          shortcutWords(lexer.RowsOf(TokenBit(eNone) | TokenBit(eCtrl) | TokenBit(eAlt))),
          modifierWords(shortcutWords),
          enableWords(lexer.RowsOf(TokenBit(eDisable) | TokenBit(eEnable))),
          userString(lexer.RowsOfToken(eString)),
          checkOn(lexer.RowsOfToken(eCheckOn)),
          openParen(static_cast<char>(lexer.ByteOf(eOpenParen))),
          closeParen(static_cast<char>(lexer.ByteOf(eCloseParen))),
          comma(static_cast<char>(lexer.ByteOf(eComma))),
          plus(static_cast<char>(lexer.ByteOf(ePlus))),
          quote(static_cast<char>(lexer.ByteOf(eOpenQuote)))
    {
    }

    uint64_t directives;
    uint64_t shortcutWords;  // those a shortcut can begin with
    uint64_t modifierWords;  // those that may stand before the "+"
    uint64_t enableWords;
    uint64_t userString;
    uint64_t checkOn;
    // The one-byte tokens of an item.
    char openParen;
    char closeParen;
    char comma;
    char plus;
    char quote;
};

const FMSyntaxParser::KeywordGroups& FMSyntaxParser::Groups()
{
    static const KeywordGroups groups(Lexer());
    return groups;
}

// Deletes a created menu or bar through its callback unless it was handed on.
template <class Handle>
class FMSyntaxParser::Owned {
public:
    explicit Owned(void (*deleter)(Handle*)) : mDeleter(deleter) {}
    // A deleter that throws cannot pass its exception on from here: the handle counts as given back.
    ~Owned()
    {
        if (mHandle == nullptr || mDeleter == nullptr)
            return;
        try {
            mDeleter(mHandle);
        } catch (...) {
        }
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    void Reset(Handle* handle) { mHandle = handle; }
    Handle* Get() const { return mHandle; }
    Handle* Release()
    {
        Handle* handle = mHandle;
        mHandle = nullptr;
        return handle;
    }

private:
    void (*mDeleter)(Handle*);
    Handle* mHandle = nullptr;
};

namespace {

// Counts one open menu level for as long as it lives.
class NestingLevel {
public:
    explicit NestingLevel(int& depth) : mDepth(depth) { ++mDepth; }
    ~NestingLevel() { --mDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    bool TooDeep() const { return mDepth > kMaxMenuNesting; }

private:
    int& mDepth;
};

// Whether the bytes spell the NUL-terminated key name exactly.
bool IsKeyName(const char* name, const char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (name[i] == '\0' || name[i] != bytes[i])
            return false;
    return name[length] == '\0';
}

// The key names, as bits, by length and by first and last byte: a text is compared only with the
// names that share all three with it, mostly one.
class KeyNameIndex {
public:
    KeyNameIndex()
    {
        static_assert(kShortcutMapCount <= 32, "key names fit in a mask");
        for (int i = 0; i < kShortcutMapCount; ++i) {
            const char* name = shortcutMap[i];
            size_t length = std::strlen(name);
            uint32_t bit = uint32_t(1) << i;
            if (length == 0 || length >= kLongest)
                continue;  // no key name is that long
            mByLength[length] |= bit;
            mByFirst[static_cast<unsigned char>(name[0])] |= bit;
            mByLast[static_cast<unsigned char>(name[length - 1])] |= bit;
        }
    }

    // The index of the first key name the bytes spell exactly, or -1.
    int Find(const char* bytes, size_t length) const
    {
        if (length == 0 || length >= kLongest)
            return -1;
        uint32_t names = mByLength[length] & mByFirst[static_cast<unsigned char>(bytes[0])] &
                         mByLast[static_cast<unsigned char>(bytes[length - 1])];
        for (; names != 0; names &= names - 1) {
            int index = __builtin_ctz(names);
            if (IsKeyName(shortcutMap[index], bytes, length))
                return index;
        }
        return -1;
    }

private:
    static constexpr size_t kLongest = 32;
    uint32_t mByLength[kLongest] = {};
    uint32_t mByFirst[256] = {};
    uint32_t mByLast[256] = {};
};

bool HasBuildMembers(const menu_callbacks_t* callbacks)
{
    return callbacks->menu_create_proc != nullptr && callbacks->menu_delete_proc != nullptr &&
           callbacks->menu_append_item_proc != nullptr && callbacks->menu_append_menu_proc != nullptr;
}

bool AppleMenuMembersPaired(const menu_callbacks_t* callbacks)
{
    return (callbacks->menu_create_apple_menu_proc == nullptr) ==
           (callbacks->mbar_append_apple_menu_proc == nullptr);
}

}  // namespace

struct FMSyntaxParser::MenuHeader {
    bool hasCaption = false;
    std::string caption;
    uint32_t menuNameID = 0;
};

// An item as read: its texts are ranges of the caller's text until Finish copies them.
struct FMSyntaxParser::ItemRecord {
    using Range = TextRange;

    // Filled field by field as the item is read: clearing the record as a whole would cost a string
    // instruction per item.
    tag_item_info info;
    Range caption;
    Range scriptName;
    Range userString;

    // Copies the texts that the kind hands on, NUL-terminated, into storage and points the record at
    // them; a text the item does not give is no copy. textEnd is the end of the caller's text.
    FM_ALWAYS_INLINE void Finish(std::string* storage, const char* textEnd)
    {
        size_t needed = Length(caption) + Length(scriptName) + Length(userString) + 3 + kBlock;
        if (storage->size() < needed)
            storage->resize(needed);  // grows only: the texts overwrite what the last item left
        char* out = &(*storage)[0];
        info.caption = caption.begin != nullptr ? Put(caption, textEnd, &out) : nullptr;
        switch (info.kind) {
        case mb_item_kind_menuitem:
            info.user_string = PutOrEmpty(userString, textEnd, &out);
            break;
        case mb_item_kind_script:
            info.user_string = PutOrEmpty(userString, textEnd, &out);
            info.item_data.script_name = PutOrEmpty(scriptName, textEnd, &out);
            break;
        case mb_item_kind_macquit:
        case mb_item_kind_macpreferences:
            info.item_data.script_name = PutOrEmpty(scriptName, textEnd, &out);
            break;
        case mb_item_kind_menuseparator:
            break;
        }
    }

private:
    // Texts are mostly short: one of up to kBlock bytes is copied as a whole block where that many
    // bytes can be read, which the storage has room for after the last text.
    static constexpr size_t kBlock = 32;

    static size_t Length(const Range& range) { return static_cast<size_t>(range.end - range.begin); }
    // Writes the range's bytes and a NUL at *out, moves *out past them and answers where they are.
    static FM_ALWAYS_INLINE const char* Put(const Range& range, const char* textEnd, char** out)
    {
        const char* begin = range.begin;
        size_t length = Length(range);
        char* text = *out;
        if (length - 1 < kBlock && textEnd - begin >= static_cast<std::ptrdiff_t>(kBlock))
            std::memcpy(text, begin, kBlock);
        else if (length != 0)
            std::memcpy(text, begin, length);
        text[length] = '\0';
        *out = text + length + 1;
        return text;
    }
    // The same, or an empty text where the item gives none.
    static FM_ALWAYS_INLINE const char* PutOrEmpty(const Range& range, const char* textEnd, char** out)
    {
        return range.begin != range.end ? Put(range, textEnd, out) : "";
    }
};

FMSyntaxParser::FMSyntaxParser(const char* text, size_t length, e_platform_value_t platform, bool noScripts)
    : FMSyntaxParserBase(text, length, KeywordIndex()),
      mPlatform(platform),
      mNoScripts(noScripts ? 1 : 0),
      mLexer(Lexer()),
      mGroups(Groups()),
      mItemNames(FMItemNameIndex()),
      mMenuNames(FMMenuNameIndex())
{
}

int FMSyntaxParser::GetKeywordNumber() const
{
    return kKeyWordCount;
}

const FMSyntaxParserBase::KeyWordMapItem_t& FMSyntaxParser::GetKeywordMapItem(int index) const
{
    return sKeyWordMap[index];
}

FM_ALWAYS_INLINE e_platform_value_t FMSyntaxParser::StatementPlatform() const
{
    return static_cast<e_platform_value_t>(mActiveMask & mPlatform);
}

// ---- Tokens ----

FM_ALWAYS_INLINE FMTokenReader FMSyntaxParser::Reader() const
{
    return FMTokenReader(mLexer, mText, mLength, mCursor, mTokens);
}

FM_ALWAYS_INLINE void FMSyntaxParser::Keep(const FMTokenReader& in)
{
    in.Store(&mCursor, &mTokens);
}

void FMSyntaxParser::StartTokens()
{
    FMTokenReader in = Reader();
    in.Start(mCursor);
    Keep(in);
}

FM_ALWAYS_INLINE void FMSyntaxParser::SkipDelimitersCountingLines()
{
    FMTokenReader in = Reader();
    in.SkipDelimiters();
    Keep(in);
}

FM_ALWAYS_INLINE int FMSyntaxParser::AcceptKeyword(uint64_t rows, bool ignoreCase)
{
    FMTokenReader in = Reader();
    int row = in.AcceptKeyword(rows, ignoreCase);
    Keep(in);
    return row;
}

FM_ALWAYS_INLINE bool FMSyntaxParser::Accept(eKeyWordValue token)
{
    FMTokenReader in = Reader();
    bool accepted = in.Accept(token);
    Keep(in);
    return accepted;
}

FM_ALWAYS_INLINE int FMSyntaxParser::Expect(eKeyWordValue token)
{
    return Accept(token) ? mb_parse_ok : mb_parse_missing_token;
}

FM_ALWAYS_INLINE int FMSyntaxParser::ReadQuoted(const char** begin, const char** end)
{
    FMTokenReader in = Reader();
    int result = in.ReadQuoted(begin, end);
    Keep(in);
    return result;
}

void FMSyntaxParser::PassedOver(const char* begin, const char* end)
{
    if (mPassedOver == nullptr)
        return;
    while (begin < end && mLexer.IsDelimiter(*begin))
        ++begin;
    while (end > begin && mLexer.IsDelimiter(end[-1]))
        --end;
    if (begin < end)
        mPassedOver->push_back({static_cast<size_t>(begin - mText), static_cast<size_t>(end - mText)});
}

void FMSyntaxParser::PassedOverAfterEnd()
{
    PassedOver(mCursor, End());
}

int FMSyntaxParser::ErrorLine()
{
    const int lineStarts = mTokens.lineStarts;
    const char* end = End();
    const char* first = mText;  // the first byte of the first line
    while (first < end && mLexer.IsLineEnd(*first))
        ++first;
    if (first == end)
        return 0;
    int leading = first > mText ? 1 : 0;  // the first line's start counts as no line start
    if (mCursor >= end)
        return lineStarts - leading + 1;
    if (mCursor < first)
        return GetCurrentLineNumber();
    return lineStarts - leading;
}

// ---- Top level ----

int FMSyntaxParser::ReadTopKeyword(eKeyWordValue wanted)
{
    int row = AcceptKeyword(mLexer.RowsOf(TokenBit(eMenuBar) | TokenBit(eContextMenu) | TokenBit(ePopupMenu)), false);
    if (row < 0)
        return mb_parse_missing_token;
    return sKeyWordMap[row].token == wanted ? mb_parse_ok : mb_parse_wrong_kind;
}

int FMSyntaxParser::ParseMenuBar(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_mbar** mbar)
{
    int line = 0;
    if (errorLine != nullptr)
        *errorLine = 0;
    if (mbar != nullptr)
        *mbar = nullptr;
    if (callbacks == nullptr || callbacks->mbar_create_proc == nullptr || callbacks->mbar_delete_proc == nullptr ||
        callbacks->mbar_append_menu_proc == nullptr || !HasBuildMembers(callbacks) ||
        !AppleMenuMembersPaired(callbacks))
        return mb_parse_missing_callback;
    if (mText == nullptr || mLength == 0)
        return mb_parse_no_text;
    StartTokens();
    int result = ReadTopKeyword(eMenuBar);
    if (result != mb_parse_ok)
        return result;

    mCallbacks = callbacks;
    Owned<tag_opaque_mbar> bar(callbacks->mbar_delete_proc);
    bool created = false;
    result = ProcessMenuBar({MenuElementDesc_t::kNone, nullptr}, &bar, &created);
    line = ErrorLine();
    if (errorLine != nullptr)
        *errorLine = line;
    if (!created)
        return mb_parse_misplaced_keyword;
    // An open block is an error of the text's end; an error met earlier is the one to report.
    if (result == mb_parse_ok && mBlockState != 0)
        return mb_parse_unterminated;
    if (result == mb_parse_ok)
        PassedOverAfterEnd();
    if (result == mb_parse_ok && mbar != nullptr)
        *mbar = bar.Release();
    return result;
}

int FMSyntaxParser::ParseContextMenu(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_menu** menu)
{
    return ParseRootMenu(errorLine, callbacks, menu, eContextMenu);
}

int FMSyntaxParser::ParsePopupMenu(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_menu** menu)
{
    return ParseRootMenu(errorLine, callbacks, menu, ePopupMenu);
}

int FMSyntaxParser::ParseRootMenu(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_menu** menu,
                                  eKeyWordValue kind)
{
    if (errorLine != nullptr)
        *errorLine = 0;
    if (menu != nullptr)
        *menu = nullptr;
    if (callbacks == nullptr || !HasBuildMembers(callbacks) || !AppleMenuMembersPaired(callbacks))
        return mb_parse_missing_callback;
    if (mText == nullptr || mLength == 0)
        return mb_parse_no_text;
    StartTokens();
    int result = ReadTopKeyword(kind);
    if (result != mb_parse_ok)
        return result;

    mCallbacks = callbacks;
    mPopup = kind == ePopupMenu ? 1 : 0;
    Owned<tag_opaque_menu> root(callbacks->menu_delete_proc);
    bool created = false;
    result = ProcessMenu({MenuElementDesc_t::kNone, nullptr}, true, -1, false, &root, &created);
    int line = ErrorLine();
    if (errorLine != nullptr)
        *errorLine = line;
    if (!created)
        return mb_parse_misplaced_keyword;
    // An open block is an error of the text's end; an error met earlier is the one to report.
    if (result == mb_parse_ok && mBlockState != 0)
        return mb_parse_unterminated;
    if (result == mb_parse_ok)
        PassedOverAfterEnd();
    if (result == mb_parse_ok && menu != nullptr)
        *menu = root.Release();
    return result;
}

int FMSyntaxParser::ParseItem(long* errorOffset, const menu_callbacks_t* callbacks, tag_opaque_menu* menu,
                              long position, bool insert, bool onlyMenus)
{
    if (errorOffset != nullptr)
        *errorOffset = 0;
    if (callbacks == nullptr || !HasBuildMembers(callbacks) || callbacks->menu_insert_item_proc == nullptr ||
        callbacks->menu_insert_menu_proc == nullptr)
        return mb_parse_missing_callback;
    mCallbacks = callbacks;
    StartTokens();
    mDepth = mInsertionLevel;

    static const Token kItemKeywords[] = {eMenuScriptItem, eMenuItem, eMenu};
    int first = onlyMenus ? 2 : 0;
    int row = -1;
    for (int k = first; k < 3 && row < 0; ++k)
        row = AcceptKeyword(mLexer.RowsOf(TokenBit(kItemKeywords[k])), false);
    if (row < 0)
        return mb_parse_missing_token;
    int result = mb_parse_ok;

    Token keyword = sKeyWordMap[row].token;
    bool callbackFailed = false;
    if (keyword == eMenu) {
        result = ProcessMenu({MenuElementDesc_t::kMenu, menu}, false, position, insert, nullptr, nullptr);
        callbackFailed = result == mb_parse_callback_failed;
    } else {
        ItemRecord item;
        result = ReadItem(keyword, &item);
        if (result == mb_parse_ok && menu != nullptr && item.info.platform != 0 &&
            !callbacks->menu_insert_item_proc(&item.info, menu, position, insert)) {
            result = mb_parse_callback_failed;
            callbackFailed = true;
        }
    }
    if (result != mb_parse_ok && !callbackFailed && errorOffset != nullptr)
        *errorOffset = static_cast<long>(mCursor - mText);
    return result;
}

// ---- Platform blocks ----

int FMSyntaxParser::UpdatePreprocessorState()
{
    FMTokenReader in = Reader();
    int result = UpdatePreprocessorState(in);
    Keep(in);
    return result;
}

FM_ALWAYS_INLINE int FMSyntaxParser::UpdatePreprocessorState(FMTokenReader& in)
{
    // A directive counts only at the start of a line; most checks stand before a statement.
    const char* at = in.At();
    if (at < in.End() && !mLexer.IsDelimiter(*at))
        return mb_parse_ok;
    if (!in.SkipBlanksToLineEnd(true))
        return mb_parse_ok;
    in.SkipDelimiters();
    const char* directive = in.At();
    if (directive == in.End() || (mLexer.RowsStartingWith(*directive) & mGroups.directives) == 0)
        return mb_parse_ok;  // most lines start with a statement
    int row = in.AcceptKeyword(mGroups.directives, false);
    if (row < 0)
        return mb_parse_ok;
    int result = ApplyDirective(sKeyWordMap[row].token);
    if (result != mb_parse_ok) {
        in.MoveTo(directive);  // the error stands at the directive
        return result;
    }
    return in.SkipBlanksToLineEnd(false) ? mb_parse_ok : mb_parse_missing_token;
}

int FMSyntaxParser::ApplyDirective(eKeyWordValue directive)
{
    if (mBlockState == 0) {
        switch (directive) {
        case eIfWin: mActiveMask = mb_platform_win; break;
        case eIfMac: mActiveMask = mb_platform_mac; break;
        case eIfMacClassic: mActiveMask = mb_platform_macclassic; break;
        case eIfMacCarbon: mActiveMask = mb_platform_maccarbon; break;
        default: return mb_parse_endif_outside_block;
        }
        mBlockState = 1;
    } else {
        if (directive != eEndIf)
            return mb_parse_nested_block;
        mActiveMask = mb_platform_all;
        mBlockState = 0;
    }
    return mb_parse_ok;
}

// ---- Statements ----

int FMSyntaxParser::ProcessMenuBar(const MenuElementDesc_t& parent, Owned<tag_opaque_mbar>* bar, bool* created)
{
    if (parent.kind != MenuElementDesc_t::kNone)
        return mb_parse_misplaced_keyword;
    int result = ReadOptionalCaption(nullptr);
    if (result == mb_parse_ok)
        result = Expect(eOpenBrace);
    if (result == mb_parse_ok)
        result = UpdatePreprocessorState();
    if (result != mb_parse_ok)
        return result;

    tag_opaque_mbar* handle = mCallbacks->mbar_create_proc();
    if (handle == nullptr)
        return mb_parse_callback_failed;
    bar->Reset(handle);
    *created = true;

    if (AcceptKeyword(mLexer.RowsOf(TokenBit(eAppMenu)), false) >= 0) {
        result = ProcessAppleMenu(handle);
        if (result == mb_parse_ok)
            result = UpdatePreprocessorState();
        if (result != mb_parse_ok)
            return result;
    }
    for (;;) {
        result = UpdatePreprocessorState();
        if (result != mb_parse_ok)
            return result;
        const char* sought = mCursor;
        if (!Accept(eMenu))
            break;
        result = ProcessMenu({MenuElementDesc_t::kMenuBar, handle}, false, -1, false, nullptr, nullptr);
        if (result == mb_parse_missing_token) {
            PassedOver(sought, mCursor);
            break;
        }
        if (result == mb_parse_ok)
            result = UpdatePreprocessorState();
        if (result != mb_parse_ok)
            return result;
    }
    return Expect(eCloseBrace);
}

int FMSyntaxParser::ProcessAppleMenu(tag_opaque_mbar* mbar)
{
    NestingLevel level(mDepth);
    if (level.TooDeep())
        return mb_parse_nesting_too_deep;
    std::string caption;
    int result = ReadOptionalCaption(&caption);
    if (result == mb_parse_ok)
        result = Expect(eOpenBrace);
    if (result != mb_parse_ok)
        return result;

    // The application menu is built whenever the table can build one, whatever the platform.
    Owned<tag_opaque_menu> menu(mCallbacks->menu_delete_proc);
    if (mCallbacks->menu_create_apple_menu_proc != nullptr) {
        tag_opaque_menu* handle = mCallbacks->menu_create_apple_menu_proc();
        if (handle == nullptr)
            return mb_parse_callback_failed;
        menu.Reset(handle);
    }
    result = ProcessAppleMenuBody(menu.Get());
    if (result == mb_parse_ok)
        result = Expect(eCloseBrace);
    if (result != mb_parse_ok)
        return result;
    if (menu.Get() != nullptr && mCallbacks->mbar_append_apple_menu_proc != nullptr) {
        if (!mCallbacks->mbar_append_apple_menu_proc(mbar, menu.Get(), caption.c_str()))
            return mb_parse_callback_failed;
        menu.Release();
    }
    return mb_parse_ok;
}

int FMSyntaxParser::ProcessAppleMenuBody(tag_opaque_menu* menu)
{
    FMTokenReader in = Reader();
    int result = ReadAppleMenuBody(in, menu);
    Keep(in);
    return result;
}

int FMSyntaxParser::ReadAppleMenuBody(FMTokenReader& in, tag_opaque_menu* menu)
{
    static const StatementList statements(kAppleMenuBodyKeywords);
    int result = UpdatePreprocessorState(in);
    if (result != mb_parse_ok)
        return result;
    for (;;) {
        result = UpdatePreprocessorState(in);
        if (result != mb_parse_ok)
            return result;
        bool processed = false;
        for (int next = 0; !processed;) {
            const char* sought = in.At();
            int index = SeekStatement(in, statements, next);
            if (index < 0)
                break;
            result = ProcessStatement(in, statements.keywords[index], menu);
            if (result == mb_parse_nesting_too_deep)
                return result;
            if (result != mb_parse_ok)
                PassedOver(sought, in.At());
            // A failing statement counts as no match when the menu exists, and is passed over
            // when it does not.
            processed = result == mb_parse_ok || menu == nullptr;
            next = index + 1;
        }
        if (!processed)
            return mb_parse_ok;
        if (result == mb_parse_ok) {
            result = UpdatePreprocessorState(in);
            if (result != mb_parse_ok)
                return result;
        }
    }
}

int FMSyntaxParser::ProcessMenu(const MenuElementDesc_t& parent, bool headerLess, long position, bool insert,
                                Owned<tag_opaque_menu>* root, bool* created)
{
    NestingLevel level(mDepth);
    if (level.TooDeep())
        return mb_parse_nesting_too_deep;
    MenuHeader header;
    int result = ReadMenuHeader(headerLess, &header);
    if (result == mb_parse_ok)
        result = Expect(eOpenBrace);
    if (result != mb_parse_ok)
        return result;

    tag_menu_info info{};
    info.platform = StatementPlatform();
    info.caption = header.hasCaption ? header.caption.c_str() : nullptr;
    info.menu_name_id = header.menuNameID;

    // A menu inside a menu that was not built is read but not built either.
    bool parentBuilt = parent.kind == MenuElementDesc_t::kNone || parent.handle != nullptr;
    Owned<tag_opaque_menu> local(mCallbacks->menu_delete_proc);
    Owned<tag_opaque_menu>& menu = root != nullptr ? *root : local;
    if (parentBuilt && info.platform != 0) {
        tag_opaque_menu* handle = mCallbacks->menu_create_proc(&info);
        if (handle == nullptr)
            return mb_parse_callback_failed;
        menu.Reset(handle);
        if (created != nullptr)
            *created = true;
    }

    result = ProcessMenuBody(menu.Get());
    if (result == mb_parse_ok)
        result = Expect(eCloseBrace);
    if (result != mb_parse_ok || menu.Get() == nullptr)
        return result;

    switch (parent.kind) {
    case MenuElementDesc_t::kMenuBar:
        if (!mCallbacks->mbar_append_menu_proc(static_cast<tag_opaque_mbar*>(parent.handle), menu.Get(), &info))
            return mb_parse_callback_failed;
        menu.Release();
        break;
    case MenuElementDesc_t::kMenu: {
        tag_opaque_menu* parentMenu = static_cast<tag_opaque_menu*>(parent.handle);
        bool handed = position < 0
                          ? mCallbacks->menu_append_menu_proc(parentMenu, menu.Get(), &info)
                          : mCallbacks->menu_insert_menu_proc(parentMenu, menu.Get(), info.caption, position, insert);
        if (!handed)
            return mb_parse_callback_failed;
        menu.Release();
        break;
    }
    case MenuElementDesc_t::kNone:
        break;  // the root stays with the caller's guard
    }
    return mb_parse_ok;
}

int FMSyntaxParser::ProcessMenuBody(tag_opaque_menu* menu)
{
    // The statements are read on a reader of the loop's own, handed back around nested menus.
    FMTokenReader in = Reader();
    int result = ReadMenuBody(in, menu);
    Keep(in);
    return result;
}

FM_ALWAYS_INLINE int FMSyntaxParser::ReadMenuBody(FMTokenReader& in, tag_opaque_menu* menu)
{
    static const StatementList statements(kMenuBodyKeywords);
    int result = UpdatePreprocessorState(in);
    if (result != mb_parse_ok)
        return result;
    for (;;) {
        result = UpdatePreprocessorState(in);
        if (result != mb_parse_ok)
            return result;
        bool processed = false;
        for (int next = 0; !processed;) {
            const char* sought = in.At();
            int index = SeekStatement(in, statements, next);
            if (index < 0)
                break;
            result = ProcessStatement(in, statements.keywords[index], menu);
            processed = result == mb_parse_ok;
            // Code 1 counts as no match: the next keyword is sought where this attempt stopped.
            if (!processed && result != mb_parse_missing_token)
                return result;
            if (!processed)
                PassedOver(sought, in.At());
            next = index + 1;
        }
        if (!processed)
            return mb_parse_ok;
        result = UpdatePreprocessorState(in);
        if (result != mb_parse_ok)
            return result;
    }
}

FM_ALWAYS_INLINE int FMSyntaxParser::SeekStatement(FMTokenReader& in, const StatementList& statements, int from)
{
    // Seeking the keywords one by one in list order finds what one search over all of them finds:
    // only keywords that are prefixes of one another can match at the same place, and those stand
    // in the list in table order.
    uint64_t rows = statements.rowsFrom[from];
    int row = rows == 0 ? -1 : in.AcceptKeyword(rows, false);
    return row < 0 ? -1 : statements.indexOfRow[row];
}

FM_ALWAYS_INLINE int FMSyntaxParser::ProcessStatement(FMTokenReader& in, eKeyWordValue keyword, tag_opaque_menu* parent)
{
    if (keyword == eMenu) {
        Keep(in);
        int result = ProcessMenu({MenuElementDesc_t::kMenu, parent}, false, -1, false, nullptr, nullptr);
        in = Reader();
        return result;
    }
    if (keyword == eMenuScriptItem && mNoScripts)
        return mb_parse_scripts_not_allowed;
    ItemRecord item;
    int result = ReadItem(in, keyword, &item);
    if (result != mb_parse_ok || parent == nullptr || item.info.platform == 0)
        return result;
    return mCallbacks->menu_append_item_proc(parent, &item.info) ? mb_parse_ok : mb_parse_callback_failed;
}

// ---- Reading ----

int FMSyntaxParser::ReadOptionalCaption(std::string* caption)
{
    int result = Expect(eOpenParen);
    if (result != mb_parse_ok)
        return result;
    const char* begin = nullptr;
    const char* end = nullptr;
    result = ReadQuoted(&begin, &end);
    if (result == kEndOfText)
        return mb_parse_unterminated;
    if (result == kFound && caption != nullptr)
        caption->assign(begin, end);
    return Expect(eCloseParen);
}

int FMSyntaxParser::ReadMenuHeader(bool headerLess, MenuHeader* header)
{
    int result = Expect(eOpenParen);
    if (result != mb_parse_ok || headerLess)
        return result == mb_parse_ok ? Expect(eCloseParen) : result;
    const char* begin = nullptr;
    const char* end = nullptr;
    result = ReadQuoted(&begin, &end);
    if (result == kEndOfText)
        return mb_parse_unterminated;
    if (result == kFound) {
        header->hasCaption = true;
        header->caption.assign(begin, end);
        if (Accept(eComma))
            result = ReadMenuName(&header->menuNameID);
        else
            result = mb_parse_ok;
    } else {
        result = ReadMenuName(&header->menuNameID);
    }
    return result == mb_parse_ok ? Expect(eCloseParen) : result;
}

int FMSyntaxParser::ReadMenuName(uint32_t* id)
{
    FMTokenReader in = Reader();
    in.SkipDelimiters();
    int result = GetFMConstantID(in, false, id);
    Keep(in);
    return result;
}

int FMSyntaxParser::ReadItem(eKeyWordValue keyword, ItemRecord* item)
{
    FMTokenReader in = Reader();
    int result = ReadItem(in, keyword, item);
    Keep(in);
    return result;
}

FM_ALWAYS_INLINE int FMSyntaxParser::ReadItem(FMTokenReader& in, eKeyWordValue keyword, ItemRecord* item)
{
    // Each field is set on the way to a record that a callback receives: the kind, caption and
    // data by the statement, the option fields from the options, the texts by Finish.
    tag_item_info& info = item->info;
    info.platform = StatementPlatform();
    info.user_string = nullptr;
    info.item_data.script_name = nullptr;
    if (!in.AcceptByte(mGroups.openParen))
        return mb_parse_missing_token;
    int result = mb_parse_ok;

    OptionalParameter_t options;  // ReadOptions fills it
    uint32_t popupMask = mPopup ? uint32_t(OptionalParameter_t::kShortcut) : 0u;
    switch (keyword) {
    case eMenuItemSeparator:
        info.kind = mb_item_kind_menuseparator;
        info.caption = nullptr;
        info.modifiers = mb_modifier_none;
        info.key = 0;
        info.enabled = 0;
        info.checked = 0;
        return in.AcceptByte(mGroups.closeParen) ? mb_parse_ok : mb_parse_missing_token;
    case eMenuItem:
        info.kind = mb_item_kind_menuitem;
        item->scriptName = {nullptr, nullptr};
        result = ReadCaptionAndName(in, item);
        if (result == mb_parse_ok)
            result = ReadOptions(in, OptionalParameter_t::kCheck | popupMask, &options);
        break;
    case eMenuScriptItem:
        info.kind = mb_item_kind_script;
        result = ReadCaptionAndScript(in, item);
        if (result == mb_parse_ok)
            result = ReadOptions(in, popupMask, &options);
        break;
    case eMacQuitItem:
    case eMacPreferences:
        info.kind = keyword == eMacQuitItem ? mb_item_kind_macquit : mb_item_kind_macpreferences;
        result = ReadCaptionAndScript(in, item);
        if (result == mb_parse_ok)
            result = ReadOptions(in,
                                 OptionalParameter_t::kShortcut | OptionalParameter_t::kUserString |
                                     OptionalParameter_t::kCheck,
                                 &options);
        break;
    default:
        return mb_parse_missing_token;
    }
    // The options end where a comma was sought after delimiters.
    if (result == mb_parse_ok && !in.AcceptByteHere(mGroups.closeParen))
        result = mb_parse_missing_token;
    if (result != mb_parse_ok)
        return result;

    info.enabled = options.enabled;
    info.checked = options.checked;
    info.key = options.key;
    info.modifiers = options.modifiers;
    item->userString = {options.userStringBegin, options.userStringEnd};
    if (info.platform != 0)  // else no callback sees the texts
        item->Finish(&mItemTexts, in.End());
    return mb_parse_ok;
}

FM_ALWAYS_INLINE int FMSyntaxParser::ReadCaptionAndName(FMTokenReader& in, ItemRecord* item)
{
    int result = in.ReadQuoted(&item->caption.begin, &item->caption.end);
    if (result == kEndOfText)
        return mb_parse_unterminated;
    if (result == kFound) {
        if (!in.AcceptByte(mGroups.comma))
            return mb_parse_missing_token;
        in.SkipDelimiters();
    } else {
        item->caption = {nullptr, nullptr};  // the quote was sought after the delimiters
    }
    return GetFMConstantID(in, true, &item->info.item_data.fmaker.item_name_id);
}

FM_ALWAYS_INLINE int FMSyntaxParser::ReadCaptionAndScript(FMTokenReader& in, ItemRecord* item)
{
    int result = in.ReadQuoted(&item->caption.begin, &item->caption.end);
    if (result != kFound)
        return result;
    if (!in.AcceptByte(mGroups.comma))
        return mb_parse_missing_token;
    return in.ReadQuoted(&item->scriptName.begin, &item->scriptName.end);
}

FM_ALWAYS_INLINE int FMSyntaxParser::ReadOptions(FMTokenReader& in, uint32_t given, OptionalParameter_t* options)
{
    options->given = given;
    options->enabled = 1;
    options->checked = 0;
    options->key = 0;
    options->modifiers = mb_modifier_none;
    options->userStringBegin = nullptr;
    options->userStringEnd = nullptr;
    while (in.AcceptByte(mGroups.comma)) {
        int result = GetOptionalParameter(in, options);
        if (result != mb_parse_ok)
            return result;
    }
    return mb_parse_ok;
}

FM_ALWAYS_INLINE int FMSyntaxParser::GetOptionalParameter(FMTokenReader& in, OptionalParameter_t* options)
{
    // Each option may be given once; the trials run in a fixed order over those not yet given. A
    // trial that fails with anything but "not found" is a real error and ends the trials. Every
    // trial begins after delimiters, and one that fails with "not found" stops after delimiters
    // too: they are skipped once, here.
    int result = mb_parse_ok;
    in.SkipDelimiters();
    if (!(options->given & OptionalParameter_t::kShortcut)) {
        // The byte after the delimiters says whether a shortcut can follow: when it can start
        // neither a modifier word nor the key's string, the trial fails there and moves nothing.
        const char* at = in.At();
        bool mayBeShortcut = at < in.End() && (*at == mGroups.quote ||
                                               (mLexer.RowsStartingWith(*at) & mGroups.shortcutWords) != 0);
        result = mayBeShortcut ? GetModifierParameter(in, options) : int(mb_parse_missing_token);
        if (result == mb_parse_ok)
            options->given |= OptionalParameter_t::kShortcut;
        if (result != mb_parse_missing_token)
            return result;
    }
    if (!(options->given & OptionalParameter_t::kEnable)) {
        int row = in.AcceptKeywordHere(mGroups.enableWords, true);
        result = row >= 0 ? kFound : kNotFound;
        if (result == kFound) {
            options->enabled = sKeyWordMap[row].token == eDisable ? 0 : 1;
            options->given |= OptionalParameter_t::kEnable;
            return mb_parse_ok;
        }
    }
    if (!(options->given & OptionalParameter_t::kUserString)) {
        result = in.AcceptKeywordHere(mGroups.userString, true) >= 0 ? kFound : kNotFound;
        if (result == kFound)
            result = in.ReadQuoted(&options->userStringBegin, &options->userStringEnd);
        if (result == kFound) {
            options->given |= OptionalParameter_t::kUserString;
            return mb_parse_ok;
        }
        if (result != mb_parse_missing_token)
            return result;
    }
    if (!(options->given & OptionalParameter_t::kCheck)) {
        result = in.AcceptKeywordHere(mGroups.checkOn, true) >= 0 ? kFound : kNotFound;
        if (result == kFound) {
            options->checked = 1;
            options->given |= OptionalParameter_t::kCheck;
            return mb_parse_ok;
        }
    }
    return result;
}

FM_ALWAYS_INLINE int FMSyntaxParser::GetModifierParameter(FMTokenReader& in, OptionalParameter_t* options)
{
    // The delimiters before the first word are passed.
    if (in.AcceptKeywordHere(mLexer.RowsOfToken(eNone), false) >= 0) {
        options->key = 0;
        options->modifiers = mb_modifier_none;
        return mb_parse_ok;
    }
    int modifiers = 0;
    for (int i = 0; i < 2; ++i) {
        int row = i == 0 ? in.AcceptKeywordHere(mGroups.modifierWords, false)
                         : in.AcceptKeyword(mGroups.modifierWords, false);
        if (row < 0)
            break;
        Token word = sKeyWordMap[row].token;
        if (word == eNone)
            return mb_parse_misplaced_keyword;
        modifiers |= word == eCtrl ? mb_modifier_ctrl : mb_modifier_alt;
        if (!in.AcceptByte(mGroups.plus))
            return mb_parse_missing_token;
    }
    const char* begin = nullptr;
    const char* end = nullptr;
    int result = in.ReadQuoted(&begin, &end);
    if (result != kFound)
        return result;
    return CheckModifierChar(begin, end, modifiers, options);
}

int FMSyntaxParser::CheckModifierChar(const char* begin, const char* end, int modifiers, OptionalParameter_t* options)
{
    size_t length = static_cast<size_t>(end - begin);
    int32_t key = 0;
    bool functionKey = false;
    if (length == 1) {
        unsigned char c = static_cast<unsigned char>(*begin);
        if (c == 127)
            return mb_parse_bad_shortcut_key;
        // Bytes beyond the map have no shortcut.
        key = c < sizeof(char_map) ? char_map[c] : 0;
    } else {
        static const KeyNameIndex keyNames;
        int index = keyNames.Find(begin, length);
        if (index < 0)
            return mb_parse_bad_shortcut_key;
        key = ~index;
        functionKey = index >= kFirstFunctionKeyIndex;
    }
    if (modifiers == 0 && !functionKey)
        modifiers = mb_modifier_ctrl;
    if (key == 0)
        modifiers = 0;
    options->key = key;
    options->modifiers = static_cast<e_modifier_t>(modifiers);
    return mb_parse_ok;
}

FM_ALWAYS_INLINE int FMSyntaxParser::GetFMConstantID(FMTokenReader& in, bool isItem, uint32_t* id)
{
    const char* name = in.At();
    const char* end = in.End();
    // The name runs to the nearer of a comma and a closing parenthesis, less trailing blanks.
    const char* nameEnd = FindEitherByte(name, end, ',', ')');
    if (nameEnd == end)
        return mb_parse_missing_token;
    while (nameEnd > name && (nameEnd[-1] == ' ' || nameEnd[-1] == '\t'))
        --nameEnd;
    size_t length = static_cast<size_t>(nameEnd - name);
    const FMNameIDMap* row = (isItem ? mItemNames : mMenuNames).Find(name, length);
    if (row == nullptr)
        return isItem ? mb_parse_unknown_command : mb_parse_unknown_menu;
    *id = row->id;
    in.MoveTo(nameEnd);  // a name in the tables holds no line end
    return mb_parse_ok;
}
