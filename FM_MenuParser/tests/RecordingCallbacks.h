// A callback table that records every call with deep copies of its records, builds the menu tree,
// checks that every created handle ends up attached, handed out or deleted exactly once, and can
// make the k-th call of any member fail.
#pragma once

#include "FMMenuTypes.h"

#include <optional>
#include <string>
#include <vector>

enum class Member {
    kMbarCreate,
    kMbarDelete,
    kMbarAppendMenu,
    kMenuCreate,
    kMenuDelete,
    kMenuAppendItem,
    kMenuAppendMenu,
    kMenuCreateAppleMenu,
    kMbarAppendAppleMenu,
    kMenuInsertItem,
    kMenuInsertMenu,
    kCount
};

const char* MemberName(Member member);

struct RecordedMenu {
    e_platform_value_t platform = mb_platform_none;
    std::optional<std::string> caption;
    uint32_t menuNameID = 0;
};

struct RecordedItem {
    e_platform_value_t platform = mb_platform_none;
    e_item_kind_t kind = mb_item_kind_menuitem;
    std::optional<std::string> caption;
    e_modifier_t modifiers = mb_modifier_none;
    int32_t key = 0;
    int enabled = 0;
    std::optional<std::string> userString;
    uint32_t commandID = 0;                 // kind 1
    std::optional<std::string> scriptName;  // kinds 2, 4, 5
    bool dataIsZero = false;                // the whole item_data word is 0
    int checked = 0;
};

class Recorder {
public:
    enum class Failure { kFail, kThrow };

    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The table, with or without the optional application-menu and insert members.
    menu_callbacks_t Callbacks(bool withAppleMenu = true, bool withInsert = true) const;

    // The k-th call (1-based) of the member answers null or false, or throws.
    void FailCall(Member member, int k, Failure how = Failure::kFail);
    // Every call of the two delete members throws after recording the deletion.
    void ThrowFromDeletes() { mDeletesThrow = true; }

    int Calls(Member member) const { return mCalls[static_cast<int>(member)]; }
    const std::vector<RecordedItem>& Items() const { return mItems; }
    const std::vector<RecordedMenu>& Menus() const { return mMenus; }
    // Call names in order, e.g. "menu_create", "menu_append_item".
    const std::vector<std::string>& Log() const { return mLog; }

    // The tree below a handle that the parse handed out, one node per line, children indented.
    std::string Dump(const void* root) const;
    // "" when every created handle was attached, handed out as result (may be null) or deleted,
    // and nothing was used after its deletion; otherwise what went wrong.
    std::string OwnershipErrors(const void* result) const;

    // Gives the result back through the delete member, as a caller does when done.
    void Release(tag_opaque_mbar* bar);
    void Release(tag_opaque_menu* menu);

    // An existing menu, for inserting single statements into.
    tag_opaque_menu* MakeMenu(const char* caption);

private:
    struct Node {
        enum Kind { kBar, kMenu, kAppleMenu, kItem } kind;
        RecordedMenu menu;
        RecordedItem item;
        std::optional<std::string> attachCaption;  // application menu or inserted submenu caption
        long position = -1;
        bool insert = false;
        int parent = -1;
        std::vector<int> children;
        bool deleted = false;
        bool attached = false;
        bool callerOwned = false;  // made by the test, not by the parse
    };

    static Recorder* sCurrent;
    static tag_opaque_mbar* MbarCreate();
    static void MbarDelete(tag_opaque_mbar* bar);
    static bool MbarAppendMenu(tag_opaque_mbar* bar, tag_opaque_menu* menu, const tag_menu_info* info);
    static tag_opaque_menu* MenuCreate(const tag_menu_info* info);
    static void MenuDelete(tag_opaque_menu* menu);
    static bool MenuAppendItem(tag_opaque_menu* menu, const tag_item_info* info);
    static bool MenuAppendMenu(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info* info);
    static tag_opaque_menu* MenuCreateAppleMenu();
    static bool MbarAppendAppleMenu(tag_opaque_mbar* bar, tag_opaque_menu* menu, const char* caption);
    static bool MenuInsertItem(const tag_item_info* info, tag_opaque_menu* menu, long position, bool insert);
    static bool MenuInsertMenu(tag_opaque_menu* parent, tag_opaque_menu* menu, const char* caption, long position,
                               bool insert);

    // Counts the call; false when it is the one that must fail.
    bool Enter(Member member);
    int NewNode(Node node);
    int NodeOf(const void* handle) const;
    bool Usable(int node, const char* what);
    bool Attach(int parent, int child, const char* what);
    void Delete(const void* handle, Node::Kind kind, const char* what);
    void MarkDeleted(int node);
    void DumpNode(int node, int depth, std::string* out) const;

    std::vector<Node> mNodes;
    std::vector<RecordedItem> mItems;
    std::vector<RecordedMenu> mMenus;
    std::vector<std::string> mLog;
    std::vector<std::string> mErrors;
    int mCalls[static_cast<int>(Member::kCount)] = {};
    int mFailMember = -1;
    int mFailAt = 0;
    Failure mFailHow = Failure::kFail;
    bool mDeletesThrow = false;
};

std::string Describe(const RecordedItem& item);
