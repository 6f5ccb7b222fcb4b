// Menu code parser: reads menu bars, context menus, pop-up menus and single statements and hands
// every menu and item that applies to its platform to a table of callbacks.
#pragma once

#include "FMMenuTypes.h"
#include "FMSyntaxParserBase.h"

#include <cstddef>
#include <string>
#include <vector>

class FMMenuLexer;
class FMNameIndex;
class FMTokenReader;

// Text that a parse read past without an error: a statement that failed where the language lets a
// menu read on after it, or text after the end of the menu bar or menu. Byte offsets into the text.
struct FMPassedOverText {
    size_t begin;
    size_t end;
};

// Where token reading stands besides the cursor, kept between statements.
struct FMTokenState {
    int lineStarts = 0;  // positions up to the cursor with a line end before and none at them
};

class FMSyntaxParser : public FMSyntaxParserBase {
public:
    static constexpr int kKeyWordCount = 39;
    static const KeyWordMapItem_t sKeyWordMap[kKeyWordCount];

    struct MenuElementDesc_t {
        enum Kind : int32_t { kNone = 0, kMenuBar = 1, kMenu = 2 };
        Kind kind;
        void* handle;  // tag_opaque_mbar* or tag_opaque_menu* by kind
    };

    struct OptionalParameter_t {
        enum Given : uint32_t { kShortcut = 1, kUserString = 2, kEnable = 4, kCheck = 8 };
        uint32_t given;
        uint8_t enabled;
        uint8_t checked;
        int32_t key;
        e_modifier_t modifiers;
        const char* userStringBegin;
        const char* userStringEnd;
    };

    // The text belongs to the caller and must stay unchanged during a parse. A parser runs one
    // parse: its cursor and platform-block state are not reset.
    FMSyntaxParser(const char* text, size_t length, e_platform_value_t platform, bool noScripts);

    // Each answers an e_parse_result_t; errorLine receives the 0-based line where the parse stopped.
    // The result is handed out only on success; whatever a failed parse created is given back to
    // the table's delete members.
    int ParseMenuBar(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_mbar** mbar);
    int ParseContextMenu(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_menu** menu);
    int ParsePopupMenu(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_menu** menu);
    // Inserts one FM_MENUSCRIPTITEM, FM_MENUITEM or FM_MENU (only FM_MENU with onlyMenus) into an
    // existing menu at position (negative appends); errorOffset receives the byte offset of a
    // reading error.
    int ParseItem(long* errorOffset, const menu_callbacks_t* callbacks, tag_opaque_menu* menu, long position,
                  bool insert, bool onlyMenus);
    // The level of the menu ParseItem inserts into, as kMaxMenuNesting counts (a bar 0, its menus
    // and a context or pop-up menu 1): the menus read count on from there, so an insertion is
    // refused when it would nest deeper than menu code can describe. 0 by default.
    void SetInsertionLevel(int level) { mInsertionLevel = level; }
    // Collects, in text order, what a parse reads past without an error (null: nothing is
    // collected). The parse's results are the same either way.
    void SetPassedOverReport(std::vector<FMPassedOverText>* report) { mPassedOver = report; }

    int GetKeywordNumber() const override;
    const KeyWordMapItem_t& GetKeywordMapItem(int index) const override;

private:
    // Bytes of the caller's text.
    struct TextRange {
        const char* begin;
        const char* end;
    };
    struct MenuHeader;
    struct StatementList;
    struct ItemRecord;
    struct KeywordGroups;
    static const KeywordGroups& Groups();
    template <class Handle>
    class Owned;

    int ParseRootMenu(int* errorLine, const menu_callbacks_t* callbacks, tag_opaque_menu** menu,
                      eKeyWordValue kind);
    int ReadTopKeyword(eKeyWordValue wanted);
    e_platform_value_t StatementPlatform() const;

    int UpdatePreprocessorState();
    int UpdatePreprocessorState(FMTokenReader& in);
    int ApplyDirective(eKeyWordValue directive);
    int ProcessMenuBar(const MenuElementDesc_t& parent, Owned<tag_opaque_mbar>* bar, bool* created);
    int ProcessAppleMenu(tag_opaque_mbar* mbar);
    int ProcessAppleMenuBody(tag_opaque_menu* menu);
    int ReadAppleMenuBody(FMTokenReader& in, tag_opaque_menu* menu);
    int ProcessMenu(const MenuElementDesc_t& parent, bool headerLess, long position, bool insert,
                    Owned<tag_opaque_menu>* root, bool* created);
    // A menu's statements are read on a reader of their own, handed back at the end.
    int ProcessMenuBody(tag_opaque_menu* menu);
    int ReadMenuBody(FMTokenReader& in, tag_opaque_menu* menu);
    int ProcessStatement(FMTokenReader& in, eKeyWordValue keyword, tag_opaque_menu* parent);
    // Index in the list, from from on, of the statement keyword at the cursor, which it passes; -1.
    int SeekStatement(FMTokenReader& in, const StatementList& statements, int from);

    int ReadOptionalCaption(std::string* caption);
    int ReadMenuHeader(bool headerLess, MenuHeader* header);
    int ReadMenuName(uint32_t* id);
    // An item is read on a reader of its own, handed back at the end.
    int ReadItem(eKeyWordValue keyword, ItemRecord* item);
    int ReadItem(FMTokenReader& in, eKeyWordValue keyword, ItemRecord* item);
    int ReadCaptionAndName(FMTokenReader& in, ItemRecord* item);
    int ReadCaptionAndScript(FMTokenReader& in, ItemRecord* item);
    int ReadOptions(FMTokenReader& in, uint32_t given, OptionalParameter_t* options);
    int GetOptionalParameter(FMTokenReader& in, OptionalParameter_t* options);
    int GetModifierParameter(FMTokenReader& in, OptionalParameter_t* options);
    int CheckModifierChar(const char* begin, const char* end, int modifiers, OptionalParameter_t* options);
    // The host name at the cursor, which stands after delimiters.
    int GetFMConstantID(FMTokenReader& in, bool isItem, uint32_t* id);

    // The reader at the parser's cursor, and taking its place back.
    FMTokenReader Reader() const;
    void Keep(const FMTokenReader& in);
    // The same token reading on the parser's own cursor.
    void StartTokens();
    void SkipDelimitersCountingLines();
    int AcceptKeyword(uint64_t rows, bool ignoreCase);
    bool Accept(eKeyWordValue token);
    int Expect(eKeyWordValue token);
    int ReadQuoted(const char** begin, const char** end);
    // GetCurrentLineNumber of the cursor, from the line starts counted so far.
    int ErrorLine();
    // Notes a statement passed over, from where it was sought to where reading it stopped.
    void PassedOver(const char* begin, const char* end);
    // Notes what stands after the end of a whole parse, when anything but delimiters does.
    void PassedOverAfterEnd();

    e_platform_value_t mPlatform;
    int32_t mActiveMask = mb_platform_all;
    int32_t mBlockState = 0;  // 1 inside a platform block
    uint8_t mNoScripts;
    uint8_t mPopup = 0;
    int mDepth = 0;  // menus currently open
    int mInsertionLevel = 0;
    const menu_callbacks_t* mCallbacks = nullptr;
    std::string mItemTexts;  // the texts of the item being handed over, reused
    const FMMenuLexer& mLexer;
    const KeywordGroups& mGroups;
    const FMNameIndex& mItemNames;
    const FMNameIndex& mMenuNames;
    FMTokenState mTokens;
    std::vector<FMPassedOverText>* mPassedOver = nullptr;
};
