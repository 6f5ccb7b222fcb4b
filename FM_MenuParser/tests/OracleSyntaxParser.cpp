/*
 * Parses menu definition text by recursive descent and builds the menus through a table of
 * callbacks supplied by the caller. The public entry points check the callbacks, match the leading
 * keyword and descend through menus, bodies and statements down to single items, which are read
 * completely before they are handed to a callback. The cursor, the active platform mask, the
 * open-block flag and the nesting depth are shared by the methods, so the order in which they
 * consume text matters. A new handle stays in a guard until its parent or the caller takes it, so
 * an error on the way deletes what was not handed on.
 */
#include "OracleSyntaxParser.h"

#include "FMKeywordIndex.h"
#include "FMTokenizerInline.h"
#include "FMNameTables.h"

#include <cstring>
#include <string>

namespace {

static_assert(FMSyntaxParser::kKeyWordCount <= FMKeywordIndex::kMaxRows, "the keyword index holds the table");

const FMKeywordIndex& KeywordIndex()
{
    // Built on the first call and shared by later parsers, since it depends on nothing but the
    // constant keyword table.
    static const FMKeywordIndex index(FMSyntaxParser::sKeyWordMap, FMSyntaxParser::kKeyWordCount);
    return index;
}

using Token = FMSyntaxParserBase::eKeyWordValue;

// Statement keywords of a menu body and of an application menu body, in the order they are sought
// (a keyword that is a prefix of another is sought after it).
const Token kMenuBodyKeywords[] = {FMSyntaxParserBase::eMenuItemSeparator, FMSyntaxParserBase::eMenuScriptItem,
                                   FMSyntaxParserBase::eMenuItem, FMSyntaxParserBase::eMenu};
// The body loops pass the list lengths as literals, 6 for this list and 4 for the one above.
// Adding a keyword means changing the matching count too.
const Token kAppleMenuBodyKeywords[] = {FMSyntaxParserBase::eMacQuitItem,    FMSyntaxParserBase::eMenuItemSeparator,
                                        FMSyntaxParserBase::eMenuScriptItem, FMSyntaxParserBase::eMenuItem,
                                        FMSyntaxParserBase::eMenu,           FMSyntaxParserBase::eMacPreferences};

}  // namespace

// Deletes a created menu or bar through its callback unless it was handed on.
template <class Handle>
class OracleSyntaxParser::Owned {
public:
    explicit Owned(void (*deleter)(Handle*)) : mDeleter(deleter) {}
    // A deleter that throws cannot pass its exception on from here: the handle counts as given back.
    ~Owned()
    {
        // The handle is null before Reset and after Release, so a guard that never received a
        // menu, or has handed it on, deletes nothing.
        if (mHandle == nullptr || mDeleter == nullptr)
            return;
        try {
            mDeleter(mHandle);
        } catch (...) {
        }
    }
    // A copy would hold the same handle and delete it a second time.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    // Overwrites the handle without deleting the one held before, so it is for a guard that is
    // still empty.
    void Reset(Handle* handle) { mHandle = handle; }
    Handle* Get() const { return mHandle; }
    // Gives up ownership. Call it after the new owner has accepted the handle; calling it earlier
    // would leak the menu if the hand-over failed.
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
    // Raising the count here and lowering it in the destructor keeps it right on early returns, of
    // which the menu methods have many.
    explicit NestingLevel(int& depth) : mDepth(depth) { ++mDepth; }
    ~NestingLevel() { --mDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    // The count already includes this level, so exactly kMaxMenuNesting open levels are accepted
    // and the next one is refused.
    bool TooDeep() const { return mDepth > kMaxMenuNesting; }

private:
    int& mDepth;
};

// Whether the bytes spell the NUL-terminated key name exactly.
bool IsKeyName(const char* name, const char* bytes, size_t length)
{
    // Testing for the NUL first stops the loop at the end of the name: name "AB" against bytes
    // "ABC" fails at index 2 without reading further. Bytes "A" pass the loop but fail the final
    // test, because name[1] is not the terminator.
    for (size_t i = 0; i < length; ++i)
        if (name[i] == '\0' || name[i] != bytes[i])
            return false;
    return name[length] == '\0';
}

// These four members are needed by every entry point; members for bars and for insertion are
// checked where they are used.
bool HasBuildMembers(const menu_callbacks_t* callbacks)
{
    return callbacks->menu_create_proc != nullptr && callbacks->menu_delete_proc != nullptr &&
           callbacks->menu_append_item_proc != nullptr && callbacks->menu_append_menu_proc != nullptr;
}

// True when both members are null or both are set. With just one of them, an application menu
// could be created but never attached, or attached but never created.
bool AppleMenuMembersPaired(const menu_callbacks_t* callbacks)
{
    return (callbacks->menu_create_apple_menu_proc == nullptr) ==
           (callbacks->mbar_append_apple_menu_proc == nullptr);
}

}  // namespace

struct OracleSyntaxParser::MenuHeader {
    // Keeps a missing caption apart from an empty one: the menu record gets a null caption in the
    // first case and an empty string in the second.
    bool hasCaption = false;
    std::string caption;
    uint32_t menuNameID = 0;
};

// An item as read: its texts are ranges of the caller's text until Finish copies them.
struct OracleSyntaxParser::ItemRecord {
    using Range = TextRange;

    tag_item_info info{};
    Range caption;
    Range scriptName;
    Range userString;

    // Copies the texts, NUL-terminated, into storage and points the record at them.
    void Finish(std::string* storage)
    {
        // The storage is reused for each item, so the pointers in an earlier record stop being
        // valid here.
        storage->clear();
        // Offsets are noted instead of pointers because a later append may move the buffer. With
        // caption "Open", script "Go" and no user string the offsets are 0, 5 and 8; the base
        // address is taken after the last append.
        size_t captionAt = Append(caption, storage);
        size_t scriptAt = Append(scriptName, storage);
        size_t userAt = Append(userString, storage);
        const char* base = storage->c_str();
        // A missing caption is passed on as null, while a missing script name or user string
        // becomes an empty string.
        info.caption = caption.begin != nullptr ? base + captionAt : nullptr;
        // The script name shares a union with the command id, so it must not be written for a
        // plain menu item: that would destroy the id read earlier.
        switch (info.kind) {
        case mb_item_kind_menuitem:
            info.user_string = base + userAt;
            break;
        case mb_item_kind_script:
            info.user_string = base + userAt;
            info.item_data.script_name = base + scriptAt;
            break;
        case mb_item_kind_macquit:
        case mb_item_kind_macpreferences:
            info.item_data.script_name = base + scriptAt;
            break;
        case mb_item_kind_menuseparator:
            break;
        }
    }

private:
    static size_t Append(const Range& range, std::string* storage)
    {
        // The terminator is added for an absent range too, so the returned offset refers to a
        // valid, possibly empty, string.
        size_t at = storage->size();
        if (range.begin != nullptr)
            storage->append(range.begin, range.end);
        storage->push_back('\0');
        return at;
    }
};

// The table is the one the keyword index was built from, so a row number found through the index
// is a valid subscript here.
const FMSyntaxParserBase::KeyWordMapItem_t* const OracleSyntaxParser::sKeyWordMap = FMSyntaxParser::sKeyWordMap;

OracleSyntaxParser::OracleSyntaxParser(const char* text, size_t length, e_platform_value_t platform, bool noScripts)
    : FMSyntaxParserBase(text, length, KeywordIndex()), mPlatform(platform), mNoScripts(noScripts ? 1 : 0)
{
}

int OracleSyntaxParser::GetKeywordNumber() const
{
    return kKeyWordCount;
}

// The index is not checked; it must be a valid row of the keyword table.
const FMSyntaxParserBase::KeyWordMapItem_t& OracleSyntaxParser::GetKeywordMapItem(int index) const
{
    return sKeyWordMap[index];
}

e_platform_value_t OracleSyntaxParser::StatementPlatform() const
{
    // Zero means that the current platform block and the parser's platform have no bit in common.
    // Such a statement is still parsed, so that its syntax is checked and the cursor moves past
    // it, but nothing is built from it.
    return static_cast<e_platform_value_t>(mActiveMask & mPlatform);
}

bool OracleSyntaxParser::Accept(eKeyWordValue token)
{
    return SkipDelimitersAndAccept(TokenBit(token), false, nullptr) == kFound;
}

int OracleSyntaxParser::Expect(eKeyWordValue token)
{
    return Accept(token) ? mb_parse_ok : mb_parse_missing_token;
}

// ---- Top level ----

int OracleSyntaxParser::ReadTopKeyword(eKeyWordValue wanted)
{
    int row = -1;
    // Looking for all three kinds at once tells a text of another kind, which gives
    // mb_parse_wrong_kind, from one without a leading keyword, which gives mb_parse_missing_token.
    if (SkipDelimitersAndAccept(TokenBit(eMenuBar) | TokenBit(eContextMenu) | TokenBit(ePopupMenu), false, &row) !=
        kFound)
        return mb_parse_missing_token;
    return sKeyWordMap[row].token == wanted ? mb_parse_ok : mb_parse_wrong_kind;
}

int OracleSyntaxParser::ParseMenuBar(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_mbar** mbar)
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
    int result = ReadTopKeyword(eMenuBar);
    if (result != mb_parse_ok)
        return result;

    mCallbacks = callbacks;
    // Owns the bar from its creation until Release below. Any return before that deletes the bar
    // together with whatever the callbacks attached to it.
    Owned<tag_opaque_mbar> bar(callbacks->mbar_delete_proc);
    bool created = false;
    result = ProcessMenuBar({MenuElementDesc_t::kNone, nullptr}, &bar, &created);
    line = GetCurrentLineNumber();
    // The line is reported on success as well and tells where parsing stopped. Failures before
    // this point leave it at 0.
    if (errorLine != nullptr)
        *errorLine = line;
    // Without a bar the detailed result is replaced: a bad header, a bad directive after the
    // opening brace and a null answer from the create callback all come out as
    // mb_parse_misplaced_keyword.
    if (!created)
        return mb_parse_misplaced_keyword;
    // An open block is an error of the text's end; an error met earlier is the one to report.
    if (result == mb_parse_ok && mBlockState != 0)
        return mb_parse_unterminated;
    // If the caller passed no output pointer, the bar is still built, and the guard deletes it on
    // return.
    if (result == mb_parse_ok && mbar != nullptr)
        *mbar = bar.Release();
    return result;
}

int OracleSyntaxParser::ParseContextMenu(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_menu** menu)
{
    return ParseRootMenu(errorLine, callbacks, menu, eContextMenu);
}

int OracleSyntaxParser::ParsePopupMenu(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_menu** menu)
{
    return ParseRootMenu(errorLine, callbacks, menu, ePopupMenu);
}

// Shared by context and popup menus, which differ in the leading keyword and in mPopup. The root
// menu has empty parentheses as its header and no parent, so its handle stays in the guard
// declared here.
int OracleSyntaxParser::ParseRootMenu(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_menu** menu,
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
    int result = ReadTopKeyword(kind);
    if (result != mb_parse_ok)
        return result;

    mCallbacks = callbacks;
    // ReadItem looks at this flag to refuse shortcuts on the ordinary and script items of a popup.
    mPopup = kind == ePopupMenu ? 1 : 0;
    Owned<tag_opaque_menu> root(callbacks->menu_delete_proc);
    bool created = false;
    result = ProcessMenu({MenuElementDesc_t::kNone, nullptr}, true, -1, false, &root, &created);
    int line = GetCurrentLineNumber();
    if (errorLine != nullptr)
        *errorLine = line;
    // Covers a failed header, a failed create callback and a platform mask of zero, since none of
    // them leaves a created root.
    if (!created)
        return mb_parse_misplaced_keyword;
    // An open block is an error of the text's end; an error met earlier is the one to report.
    if (result == mb_parse_ok && mBlockState != 0)
        return mb_parse_unterminated;
    if (result == mb_parse_ok && menu != nullptr)
        *menu = root.Release();
    return result;
}

int OracleSyntaxParser::ParseItem(long* errorOffset, const menu_callbacks_t* callbacks, tag_opaque_menu* menu,
                              long position, bool insert, bool onlyMenus)
{
    if (errorOffset != nullptr)
        *errorOffset = 0;
    // A single item or menu may be placed at a position, so the two insert callbacks are required
    // here in addition to the build members.
    if (callbacks == nullptr || !HasBuildMembers(callbacks) || callbacks->menu_insert_item_proc == nullptr ||
        callbacks->menu_insert_menu_proc == nullptr)
        return mb_parse_missing_callback;
    mCallbacks = callbacks;

    static const Token kItemKeywords[] = {eMenuScriptItem, eMenuItem, eMenu};
    // Index 2 is eMenu, so with onlyMenus set the two item keywords are not sought at all.
    int first = onlyMenus ? 2 : 0;
    int result = mb_parse_missing_token;
    int row = -1;
    // The keywords are tried one at a time in list order, and the loop ends with the first one
    // found. The result starts as mb_parse_missing_token so that the loop is entered.
    for (int k = first; k < 3 && result != kFound; ++k)
        result = SkipDelimitersAndAccept(TokenBit(kItemKeywords[k]), false, &row);
    if (result != kFound)
        return result;

    Token keyword = sKeyWordMap[row].token;
    bool callbackFailed = false;
    if (keyword == eMenu) {
        // A negative position makes ProcessMenu append the menu instead of inserting it. For
        // items, the position goes to the insert callback as it is.
        result = ProcessMenu({MenuElementDesc_t::kMenu, menu}, false, position, insert, nullptr, nullptr);
        callbackFailed = result == mb_parse_callback_failed;
    } else {
        ItemRecord item;
        result = ReadItem(keyword, &item);
        // With no menu, or on a platform that does not match, the item is read and checked but not
        // inserted, and the result is still success.
        if (result == mb_parse_ok && menu != nullptr && item.info.platform != 0 &&
            !callbacks->menu_insert_item_proc(&item.info, menu, position, insert)) {
            result = mb_parse_callback_failed;
            callbackFailed = true;
        }
    }
    // The byte offset is set for errors in the text alone. When a callback refused, the text is
    // not at fault and the offset stays 0, as it does when no keyword was found.
    if (result != mb_parse_ok && !callbackFailed && errorOffset != nullptr)
        *errorOffset = static_cast<long>(mCursor - mText);
    return result;
}

// ---- Platform blocks ----

int OracleSyntaxParser::UpdatePreprocessorState()
{
    // A directive counts only at the start of a line; most checks stand before a statement.
    if (mCursor < End() && !IsDelimiterAt(mCursor))
        return mb_parse_ok;
    if (SkipDelimitersToEndOfLine(true) != kFound)
        return mb_parse_ok;
    SkipDelimiters();
    int row = FindRowAtCursor(TokenBit(eIfWin) | TokenBit(eIfMac) | TokenBit(eIfMacClassic) |
                                  TokenBit(eIfMacCarbon) | TokenBit(eEndIf),
                              false);
    if (row < 0)
        return mb_parse_ok;
    Token directive = sKeyWordMap[row].token;
    // Blocks do not nest, so one flag and one mask describe the whole state. Outside a block an
    // end directive is an error; inside a block anything but the end directive is.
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
        // Leaving the block restores the full mask, so the statements that follow apply to all
        // platforms again.
        mActiveMask = mb_platform_all;
        mBlockState = 0;
    }
    // The search above only locates the directive, so the cursor is moved past it by hand.
    mCursor += std::strlen(sKeyWordMap[row].keyword);
    // Nothing but delimiters may follow on the directive's line. The mask and the flag have
    // already changed when this check fails.
    return SkipDelimitersToEndOfLine(false) == kFound ? mb_parse_ok : mb_parse_missing_token;
}

// ---- Statements ----

int OracleSyntaxParser::ProcessMenuBar(const MenuElementDesc_t& parent, Owned<tag_opaque_mbar>* bar, bool* created)
{
    if (parent.kind != MenuElementDesc_t::kNone)
        return mb_parse_misplaced_keyword;
    // The bar's caption is optional and dropped, but its parentheses are required.
    int result = ReadOptionalCaption(nullptr);
    if (result == mb_parse_ok)
        result = Expect(eOpenBrace);
    // Handles a directive directly after the brace. It runs before the bar is created, so its
    // failure leaves nothing to delete.
    if (result == mb_parse_ok)
        result = UpdatePreprocessorState();
    if (result != mb_parse_ok)
        return result;

    tag_opaque_mbar* handle = mCallbacks->mbar_create_proc();
    if (handle == nullptr)
        return mb_parse_callback_failed;
    // The guard takes the handle before any further parsing, so each error return below is
    // covered.
    bar->Reset(handle);
    *created = true;

    // The application menu is optional and is accepted only here, ahead of the ordinary menus.
    if (SkipDelimitersAndAccept(TokenBit(eAppMenu), false, nullptr) == kFound) {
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
        if (!Accept(eMenu))
            break;
        result = ProcessMenu({MenuElementDesc_t::kMenuBar, handle}, false, -1, false, nullptr, nullptr);
        // This code counts as the end of the menu list, not as an error: the closing brace is then
        // expected at the place where the attempt stopped.
        if (result == mb_parse_missing_token)
            break;
        if (result == mb_parse_ok)
            result = UpdatePreprocessorState();
        if (result != mb_parse_ok)
            return result;
    }
    return Expect(eCloseBrace);
}

int OracleSyntaxParser::ProcessAppleMenu(tag_opaque_mbar* mbar)
{
    NestingLevel level(mDepth);
    if (level.TooDeep())
        return mb_parse_nesting_too_deep;
    // The string must outlive the body, because the append callback receives a pointer into it at
    // the end.
    std::string caption;
    int result = ReadOptionalCaption(&caption);
    if (result == mb_parse_ok)
        result = Expect(eOpenBrace);
    if (result != mb_parse_ok)
        return result;

    // The application menu is built whenever the table can build one, whatever the platform.
    Owned<tag_opaque_menu> menu(mCallbacks->menu_delete_proc);
    // Without the create callback the guard stays empty, and the body is read with a null menu,
    // which builds nothing.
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
        // When the callback refuses, the guard still holds the menu and deletes it. Release
        // follows only after the bar has accepted it.
        if (!mCallbacks->mbar_append_apple_menu_proc(mbar, menu.Get(), caption.c_str()))
            return mb_parse_callback_failed;
        menu.Release();
    }
    return mb_parse_ok;
}

int OracleSyntaxParser::ProcessAppleMenuBody(tag_opaque_menu* menu)
{
    int result = UpdatePreprocessorState();
    if (result != mb_parse_ok)
        return result;
    for (;;) {
        // One call consumes at most one directive. Together with the call before the loop, or the
        // one after a statement, this allows two in a row, such as the end of one block followed
        // by the start of the next.
        result = UpdatePreprocessorState();
        if (result != mb_parse_ok)
            return result;
        bool processed = false;
        // After a failed attempt the search resumes with the keywords later in the list, from
        // wherever the cursor now stands. The start index grows each time, so a round makes at
        // most six attempts.
        for (int next = 0; !processed;) {
            int index = SeekStatement(kAppleMenuBodyKeywords, 6, next);
            if (index < 0)
                break;
            result = ProcessStatement(kAppleMenuBodyKeywords[index], menu);
            // Excessive nesting has to be passed up explicitly, because the rule below would
            // otherwise swallow it like other failures.
            if (result == mb_parse_nesting_too_deep)
                return result;
            // A failing statement counts as no match when the menu exists, and is passed over
            // when it does not.
            processed = result == mb_parse_ok || menu == nullptr;
            next = index + 1;
        }
        // No statement matched, so the body ends here with success and the caller looks for the
        // closing brace.
        if (!processed)
            return mb_parse_ok;
        // A failed statement that was passed over skips this extra directive check; the one at the
        // top of the loop still runs.
        if (result == mb_parse_ok) {
            result = UpdatePreprocessorState();
            if (result != mb_parse_ok)
                return result;
        }
    }
}

// The kind of parent decides who receives the finished menu. With a root guard the handle is
// placed there and outlives this call; otherwise a local guard deletes it unless the parent takes
// it.
int OracleSyntaxParser::ProcessMenu(const MenuElementDesc_t& parent, bool headerLess, long position, bool insert,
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
    // The platform is fixed before the body is read. Directives inside the body change the mask
    // for the statements there, not for this menu.
    info.platform = StatementPlatform();
    // Points into the local header, which must stay alive because the same record is used again
    // when the menu is attached.
    info.caption = header.hasCaption ? header.caption.c_str() : nullptr;
    info.menu_name_id = header.menuNameID;

    // A menu inside a menu that was not built is read but not built either.
    bool parentBuilt = parent.kind == MenuElementDesc_t::kNone || parent.handle != nullptr;
    Owned<tag_opaque_menu> local(mCallbacks->menu_delete_proc);
    // Everything below works through this reference, so a root menu and a nested one share the
    // same code.
    Owned<tag_opaque_menu>& menu = root != nullptr ? *root : local;
    if (parentBuilt && info.platform != 0) {
        tag_opaque_menu* handle = mCallbacks->menu_create_proc(&info);
        if (handle == nullptr)
            return mb_parse_callback_failed;
        menu.Reset(handle);
        // Set once the handle is in the guard, which lets ParseRootMenu tell a failed creation
        // from an error further on in the text.
        if (created != nullptr)
            *created = true;
    }

    // For a menu that was not built this passes null, so its items and submenus are parsed without
    // being built.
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
        // Position -1, which the body methods pass, appends. From ParseItem a position of 0 or
        // more inserts, and that callback takes the caption as a separate argument as well.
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

int OracleSyntaxParser::ProcessMenuBody(tag_opaque_menu* menu)
{
    int result = UpdatePreprocessorState();
    if (result != mb_parse_ok)
        return result;
    for (;;) {
        // Follows the same two-call pattern as the application menu body, so an end directive and
        // a new block may stand between two statements.
        result = UpdatePreprocessorState();
        if (result != mb_parse_ok)
            return result;
        bool processed = false;
        // Tries the keywords that remain in the list until one statement succeeds. Unlike in the
        // application menu body, a failure other than a missing token ends the parse at once.
        for (int next = 0; !processed;) {
            int index = SeekStatement(kMenuBodyKeywords, 4, next);
            if (index < 0)
                break;
            result = ProcessStatement(kMenuBodyKeywords[index], menu);
            processed = result == mb_parse_ok;
            // Code 1 counts as no match: the next keyword is sought where this attempt stopped.
            if (!processed && result != mb_parse_missing_token)
                return result;
            next = index + 1;
        }
        // Ends the body without an error; ProcessMenu then requires the closing brace.
        if (!processed)
            return mb_parse_ok;
        result = UpdatePreprocessorState();
        if (result != mb_parse_ok)
            return result;
    }
}

// Accepts the next keyword among those from the given index on and returns its place in the list,
// or -1. The caller can continue at that place plus one: after eMenuScriptItem at index 1, only
// eMenuItem and eMenu are still sought.
int OracleSyntaxParser::SeekStatement(const eKeyWordValue* keywords, int count, int from)
{
    // Seeking the keywords one by one in list order finds what one search over all of them finds:
    // only keywords that are prefixes of one another can match at the same place, and those stand
    // in the list in table order.
    uint64_t wanted = 0;
    for (int k = from; k < count; ++k)
        wanted |= TokenBit(keywords[k]);
    int row = -1;
    // Starting past the last keyword leaves the mask empty, and the method returns without moving
    // the cursor.
    if (wanted == 0 || SkipDelimitersAndAccept(wanted, false, &row) != kFound)
        return -1;
    // The search reports a row of the keyword table, which has to be translated back into a
    // position in the caller's list.
    for (int k = from; k < count; ++k)
        if (keywords[k] == sKeyWordMap[row].token)
            return k;
    return -1;
}

int OracleSyntaxParser::ProcessStatement(eKeyWordValue keyword, tag_opaque_menu* parent)
{
    if (keyword == eMenu)
        return ProcessMenu({MenuElementDesc_t::kMenu, parent}, false, -1, false, nullptr, nullptr);
    // Refused before the item is read. An ordinary menu body returns this code, while the
    // application menu body treats it as no match.
    if (keyword == eMenuScriptItem && mNoScripts)
        return mb_parse_scripts_not_allowed;
    ItemRecord item;
    int result = ReadItem(keyword, &item);
    // An item without a built parent or for another platform has been checked and consumed, so it
    // counts as success.
    if (result != mb_parse_ok || parent == nullptr || item.info.platform == 0)
        return result;
    // The texts in the record lie in mItemTexts and stay valid until the next item is finished.
    return mCallbacks->menu_append_item_proc(parent, &item.info) ? mb_parse_ok : mb_parse_callback_failed;
}

// ---- Reading ----

int OracleSyntaxParser::ReadOptionalCaption(std::string* caption)
{
    int result = Expect(eOpenParen);
    if (result != mb_parse_ok)
        return result;
    const char* begin = nullptr;
    const char* end = nullptr;
    result = GetStringParameter(&begin, &end);
    if (result == kEndOfText)
        return mb_parse_unterminated;
    // The text is consumed even when no output is wanted. Without a string the output keeps its
    // value, which is empty for the application menu.
    if (result == kFound && caption != nullptr)
        caption->assign(begin, end);
    return Expect(eCloseParen);
}

int OracleSyntaxParser::ReadMenuHeader(bool headerLess, MenuHeader* header)
{
    int result = Expect(eOpenParen);
    // A root menu takes "()" and nothing inside it; a caption there fails at the closing
    // parenthesis.
    if (result != mb_parse_ok || headerLess)
        return result == mb_parse_ok ? Expect(eCloseParen) : result;
    const char* begin = nullptr;
    const char* end = nullptr;
    result = GetStringParameter(&begin, &end);
    if (result == kEndOfText)
        return mb_parse_unterminated;
    // Three forms are accepted: a caption, a caption with a comma and a menu name, or a menu name
    // alone. Without a caption the name is required, so empty parentheses fail here.
    if (result == kFound) {
        header->hasCaption = true;
        header->caption.assign(begin, end);
        if (Accept(eComma))
            result = GetFMConstantID(false, &header->menuNameID);
        else
            result = mb_parse_ok;
    } else {
        result = GetFMConstantID(false, &header->menuNameID);
    }
    return result == mb_parse_ok ? Expect(eCloseParen) : result;
}

int OracleSyntaxParser::ReadString(TextRange* out)
{
    return GetStringParameter(&out->begin, &out->end);
}

int OracleSyntaxParser::ReadItem(eKeyWordValue keyword, ItemRecord* item)
{
    tag_item_info& info = item->info;
    info.platform = StatementPlatform();
    // Braces clear only the union's first member: the whole pointer is cleared, as separators
    // carry no data.
    info.item_data.script_name = nullptr;
    int result = Expect(eOpenParen);
    if (result != mb_parse_ok)
        return result;

    OptionalParameter_t options{};
    // A bit set in advance marks an option as already given, so its trial is skipped and the
    // option is not accepted. This is how the cases below limit what each kind of item may carry.
    uint32_t popupMask = mPopup ? uint32_t(OptionalParameter_t::kShortcut) : 0u;
    switch (keyword) {
    case eMenuItemSeparator:
        info.kind = mb_item_kind_menuseparator;
        // Separators take no parameters and return before Finish, so their texts stay null.
        return Expect(eCloseParen);
    case eMenuItem:
        info.kind = mb_item_kind_menuitem;
        result = ReadCaptionAndName(item);
        // A plain item cannot be given a check mark, and in a popup no shortcut either.
        if (result == mb_parse_ok)
            result = ReadOptions(OptionalParameter_t::kCheck | popupMask, &options);
        break;
    case eMenuScriptItem:
        info.kind = mb_item_kind_script;
        result = ReadCaptionAndScript(item);
        if (result == mb_parse_ok)
            result = ReadOptions(popupMask, &options);
        break;
    case eMacQuitItem:
    case eMacPreferences:
        info.kind = keyword == eMacQuitItem ? mb_item_kind_macquit : mb_item_kind_macpreferences;
        result = ReadCaptionAndScript(item);
        // With these three bits set, enabling or disabling is the one option left for the quit and
        // preferences items.
        if (result == mb_parse_ok)
            result = ReadOptions(OptionalParameter_t::kShortcut | OptionalParameter_t::kUserString |
                                     OptionalParameter_t::kCheck,
                                 &options);
        break;
    default:
        return mb_parse_missing_token;
    }
    if (result == mb_parse_ok)
        result = Expect(eCloseParen);
    if (result != mb_parse_ok)
        return result;

    info.enabled = options.enabled;
    info.checked = options.checked;
    info.key = options.key;
    info.modifiers = options.modifiers;
    // The user string must be in place before Finish, which copies the ranges and sets the
    // record's pointers.
    item->userString = {options.userStringBegin, options.userStringEnd};
    item->Finish(&mItemTexts);
    return mb_parse_ok;
}

int OracleSyntaxParser::ReadCaptionAndName(ItemRecord* item)
{
    int result = ReadString(&item->caption);
    if (result == kEndOfText)
        return mb_parse_unterminated;
    if (result == kFound) {
        result = Expect(eComma);
        if (result != mb_parse_ok)
            return result;
    } else {
        // Clears whatever the failed read may have left, because Finish takes a non-null start as
        // the sign that a caption exists.
        item->caption = {};
    }
    return GetFMConstantID(true, &item->info.item_data.fmaker.item_name_id);
}

int OracleSyntaxParser::ReadCaptionAndScript(ItemRecord* item)
{
    int result = ReadString(&item->caption);
    // Here the caption is required, as are the comma and the script name after it, and the
    // reader's code is returned unchanged.
    if (result != kFound)
        return result;
    result = Expect(eComma);
    if (result != mb_parse_ok)
        return result;
    return ReadString(&item->scriptName);
}

int OracleSyntaxParser::ReadOptions(uint32_t given, OptionalParameter_t* options)
{
    options->given = given;
    // Items are enabled unless the text says otherwise; the other options keep the zero values the
    // caller gave them.
    options->enabled = 1;
    // Each comma must introduce an option, so the list ends at the first place where no comma
    // follows.
    while (Accept(eComma)) {
        int result = GetOptionalParameter(options);
        if (result != mb_parse_ok)
            return result;
    }
    return mb_parse_ok;
}

int OracleSyntaxParser::GetOptionalParameter(OptionalParameter_t* options)
{
    // Each option may be given once; the trials run in a fixed order over those not yet given. A
    // trial that fails with anything but "not found" is a real error and ends the trials.
    int result = mb_parse_ok;
    // The shortcut goes first. A result of mb_parse_missing_token means the text is something else
    // and the next trial may run; success and real errors both return here.
    if (!(options->given & OptionalParameter_t::kShortcut)) {
        result = GetModifierParameter(options);
        if (result == mb_parse_ok)
            options->given |= OptionalParameter_t::kShortcut;
        if (result != mb_parse_missing_token)
            return result;
    }
    if (!(options->given & OptionalParameter_t::kEnable)) {
        int row = -1;
        result = SkipDelimitersAndAccept(TokenBit(eDisable) | TokenBit(eEnable), true, &row);
        if (result == kFound) {
            options->enabled = sKeyWordMap[row].token == eDisable ? 0 : 1;
            options->given |= OptionalParameter_t::kEnable;
            return mb_parse_ok;
        }
    }
    if (!(options->given & OptionalParameter_t::kUserString)) {
        // The keyword and the quoted text after it are read in two steps that share one result, so
        // the tests below cover a failure of either.
        result = SkipDelimitersAndAccept(TokenBit(eString), true, nullptr);
        if (result == kFound)
            result = GetStringParameter(&options->userStringBegin, &options->userStringEnd);
        if (result == kFound) {
            options->given |= OptionalParameter_t::kUserString;
            return mb_parse_ok;
        }
        if (result != mb_parse_missing_token)
            return result;
    }
    if (!(options->given & OptionalParameter_t::kCheck)) {
        result = SkipDelimitersAndAccept(TokenBit(eCheckOn), true, nullptr);
        if (result == kFound) {
            options->checked = 1;
            options->given |= OptionalParameter_t::kCheck;
            return mb_parse_ok;
        }
    }
    return result;
}

int OracleSyntaxParser::GetModifierParameter(OptionalParameter_t* options)
{
    // States outright that there is no shortcut. It still uses up the option, so no second one can
    // follow.
    if (Accept(eNone)) {
        options->key = 0;
        options->modifiers = mb_modifier_none;
        return mb_parse_ok;
    }
    int modifiers = 0;
    // Accepts up to two modifiers, each followed by a plus sign: Ctrl+Alt+"K" sets both bits
    // before the key is read. The word for none is an error once a modifier has been read.
    for (int i = 0; i < 2; ++i) {
        int row = -1;
        if (SkipDelimitersAndAccept(TokenBit(eCtrl) | TokenBit(eAlt) | TokenBit(eNone), false, &row) != kFound)
            break;
        Token word = sKeyWordMap[row].token;
        if (word == eNone)
            return mb_parse_misplaced_keyword;
        modifiers |= word == eCtrl ? mb_modifier_ctrl : mb_modifier_alt;
        if (!Accept(ePlus))
            return mb_parse_missing_token;
    }
    const char* begin = nullptr;
    const char* end = nullptr;
    int result = GetStringParameter(&begin, &end);
    // A plain "K" reaches this point with no modifier, and CheckModifierChar supplies the default.
    // With no string at all the code goes back unchanged, which lets the caller try the other
    // options.
    if (result != kFound)
        return result;
    return CheckModifierChar(begin, end, modifiers, options);
}

int OracleSyntaxParser::CheckModifierChar(const char* begin, const char* end, int modifiers, OptionalParameter_t* options)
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
        // Longer texts must match a key name exactly, including case. An empty text comes this way
        // too and is refused unless the map has an empty name.
        int index = -1;
        for (int i = 0; i < kShortcutMapCount && index < 0; ++i)
            if (IsKeyName(shortcutMap[i], begin, length))
                index = i;
        if (index < 0)
            return mb_parse_bad_shortcut_key;
        // The complement turns index 0 into -1 and index 4 into -5. Named keys are therefore
        // negative and cannot be mistaken for 0, which stands for no shortcut.
        key = ~index;
        functionKey = index >= kFirstFunctionKeyIndex;
    }
    // A key without a modifier gets Ctrl, except for function keys, which may stand alone.
    if (modifiers == 0 && !functionKey)
        modifiers = mb_modifier_ctrl;
    // Must come after the default above; otherwise a character without a shortcut would still
    // carry Ctrl.
    if (key == 0)
        modifiers = 0;
    options->key = key;
    options->modifiers = static_cast<e_modifier_t>(modifiers);
    return mb_parse_ok;
}

int OracleSyntaxParser::GetFMConstantID(bool isItem, uint32_t* id)
{
    SkipDelimiters();
    size_t offset = 0;
    // The name is not quoted, so it runs up to the next comma or closing parenthesis, and one of
    // them has to follow.
    if (GetOffsetToAny(TokenBit(eComma) | TokenBit(eCloseParen), &offset) != kFound)
        return mb_parse_missing_token;
    const char* name = mCursor;
    // Blanks before the delimiter are not part of the name: in "FM_COPY , " the comma is at offset
    // 8, which is trimmed to 7 for the lookup.
    while (offset > 0 && (name[offset - 1] == ' ' || name[offset - 1] == '\t'))
        --offset;
    // The length goes along because the name sits inside the text and has no terminator of its
    // own.
    bool found = isItem ? TRGetFMMenuItemID(name, offset, id) : TRGetFMMenuID(name, offset, id);
    if (!found)
        return isItem ? mb_parse_unknown_command : mb_parse_unknown_menu;
    // The cursor moves only for a known name, so after an error it still stands at the name. The
    // delimiter is left for the caller to check.
    mCursor += offset;
    return mb_parse_ok;
}
