/*
 * Implements the callback table as static functions that find their Recorder through sCurrent, so
 * a Recorder must be alive while a parse runs. Creating and attaching calls first pass Enter,
 * which logs, counts and may inject a failure; they then add or link entries in mNodes, the list
 * that stands for the menu tree. Handles are only numbers into that list, so a bad, deleted or
 * doubly attached handle becomes an entry in mErrors instead of a crash. After the parse, Dump
 * prints the tree and OwnershipErrors reports misuse and handles left without an owner.
 */
#include "RecordingCallbacks.h"

#include <cstdint>
#include <stdexcept>

Recorder* Recorder::sCurrent = nullptr;

namespace {

// Copies the characters, so the record stays readable after the callback returns; null becomes
// nullopt and stays distinct from an empty string.
std::optional<std::string> CopyText(const char* text)
{
    return text == nullptr ? std::nullopt : std::optional<std::string>(text);
}

std::string Quoted(const std::optional<std::string>& text)
{
    return text ? "\"" + *text + "\"" : "null";
}

// Handles are node numbers + 1, so that null stays null.
template <class Handle>
Handle* HandleOf(int node)
{
    // Node 0 becomes handle value 1. The pointer is a disguised number and must not be
    // dereferenced; NodeOf turns it back.
    return reinterpret_cast<Handle*>(static_cast<uintptr_t>(node + 1));
}

}  // namespace

const char* MemberName(Member member)
{
    // Indexed by the enum value, so the names must keep the order of Member. kCount has no entry
    // here and must not be passed.
    static const char* const kNames[] = {"mbar_create",      "mbar_delete",       "mbar_append_menu",
                                         "menu_create",      "menu_delete",       "menu_append_item",
                                         "menu_append_menu", "menu_create_apple", "mbar_append_apple",
                                         "menu_insert_item", "menu_insert_menu"};
    return kNames[static_cast<int>(member)];
}

std::string Describe(const RecordedItem& item)
{
    // Command 7 with caption Copy gives: cmd 7 "Copy". A separator returns at once, so its caption
    // is not shown even if it has one.
    std::string text;
    switch (item.kind) {
    case mb_item_kind_menuitem: text = "cmd " + std::to_string(item.commandID); break;
    case mb_item_kind_script: text = "script " + Quoted(item.scriptName); break;
    case mb_item_kind_macquit: text = "quit " + Quoted(item.scriptName); break;
    case mb_item_kind_macpreferences: text = "prefs " + Quoted(item.scriptName); break;
    case mb_item_kind_menuseparator: return "sep";
    }
    if (item.caption)
        text += " " + Quoted(item.caption);
    return text;
}

Recorder::Recorder()
{
    // The callbacks carry no context argument, so the recorder constructed last receives the
    // calls. Destroying a recorder clears the pointer, so use one at a time for parsing.
    sCurrent = this;
}

Recorder::~Recorder()
{
    sCurrent = nullptr;
}

menu_callbacks_t Recorder::Callbacks(bool withAppleMenu, bool withInsert) const
{
    // Zero initialisation leaves the optional members null unless the flags below fill them in.
    menu_callbacks_t table{};
    table.mbar_create_proc = MbarCreate;
    table.mbar_delete_proc = MbarDelete;
    table.mbar_append_menu_proc = MbarAppendMenu;
    table.menu_create_proc = MenuCreate;
    table.menu_delete_proc = MenuDelete;
    table.menu_append_item_proc = MenuAppendItem;
    table.menu_append_menu_proc = MenuAppendMenu;
    if (withAppleMenu) {
        table.menu_create_apple_menu_proc = MenuCreateAppleMenu;
        table.mbar_append_apple_menu_proc = MbarAppendAppleMenu;
    }
    if (withInsert) {
        table.menu_insert_item_proc = MenuInsertItem;
        table.menu_insert_menu_proc = MenuInsertMenu;
    }
    return table;
}

void Recorder::FailCall(Member member, int k, Failure how)
{
    // Holds a single planned failure: a second FailCall replaces the first. Calls made before it
    // count towards k as well.
    mFailMember = static_cast<int>(member);
    mFailAt = k;
    mFailHow = how;
}

bool Recorder::Enter(Member member)
{
    int index = static_cast<int>(member);
    // Logged before the failure check, so a refused or throwing call still appears in the log.
    mLog.push_back(MemberName(member));
    // The increment stands first so that it runs on every call. With k = 2 the first call passes,
    // the second fails and the third passes again, because the count must equal mFailAt exactly.
    if (++mCalls[index] != mFailAt || index != mFailMember)
        return true;
    if (mFailHow == Failure::kThrow)
        throw std::runtime_error(std::string("injected failure of ") + MemberName(member));
    return false;
}

int Recorder::NewNode(Node node)
{
    // Adding a node can move the others in memory, so code refers to nodes by index and must not
    // keep a reference across this call.
    mNodes.push_back(std::move(node));
    return static_cast<int>(mNodes.size()) - 1;
}

int Recorder::NodeOf(const void* handle) const
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // With three nodes the values 1 to 3 map to 0 to 2; null and 4 give -1, which Usable reports
    // as an unknown handle.
    if (value == 0 || value > mNodes.size())
        return -1;
    return static_cast<int>(value) - 1;
}

// Gatekeeper for attaching and deleting: it must come before any access to mNodes by that index,
// since node may be -1. A refusal leaves its reason in mErrors.
bool Recorder::Usable(int node, const char* what)
{
    if (node < 0) {
        mErrors.push_back(std::string(what) + ": unknown handle");
        return false;
    }
    if (mNodes[node].deleted) {
        mErrors.push_back(std::string(what) + ": handle used after its deletion");
        return false;
    }
    return true;
}

bool Recorder::Attach(int parent, int child, const char* what)
{
    // The parent is checked first, and a bad one ends the test, so one faulty call adds one error.
    // On any refusal the tree stays unchanged and the callback answers false.
    if (!Usable(parent, what) || !Usable(child, what))
        return false;
    if (mNodes[child].attached) {
        mErrors.push_back(std::string(what) + ": menu attached twice");
        return false;
    }
    mNodes[child].attached = true;
    mNodes[child].parent = parent;
    mNodes[parent].children.push_back(child);
    return true;
}

void Recorder::MarkDeleted(int node)
{
    // Deleting a menu takes its whole subtree along, so a later use of a submenu's handle is
    // reported as use after deletion.
    mNodes[node].deleted = true;
    for (int child : mNodes[node].children)
        MarkDeleted(child);
}

void Recorder::Delete(const void* handle, Node::Kind kind, const char* what)
{
    // Deleting null is accepted without an error.
    if (handle == nullptr)
        return;
    int node = NodeOf(handle);
    if (!Usable(node, what))
        return;
    // The error is noted but the deletion still goes ahead, so later uses of the handle are
    // reported too.
    if (mNodes[node].attached)
        mErrors.push_back(std::string(what) + ": deleted a menu that its parent owns");
    MarkDeleted(node);
}

tag_opaque_mbar* Recorder::MbarCreate()
{
    Recorder& self = *sCurrent;
    if (!self.Enter(Member::kMbarCreate))
        return nullptr;
    Node node{};
    node.kind = Node::kBar;
    return HandleOf<tag_opaque_mbar>(self.NewNode(node));
}

void Recorder::MbarDelete(tag_opaque_mbar* bar)
{
    Recorder& self = *sCurrent;
    // The delete members log and count by themselves instead of calling Enter, so FailCall does
    // not affect them; only ThrowFromDeletes makes them throw.
    self.mLog.push_back(MemberName(Member::kMbarDelete));
    ++self.mCalls[static_cast<int>(Member::kMbarDelete)];
    // The deletion is recorded before the throw below; otherwise the ownership check would report
    // the handle as lost.
    self.Delete(bar, Node::kBar, "mbar_delete");
    if (self.mDeletesThrow)
        throw std::runtime_error("injected failure of mbar_delete");
}

bool Recorder::MbarAppendMenu(tag_opaque_mbar* bar, tag_opaque_menu* menu, const tag_menu_info* info)
{
    Recorder& self = *sCurrent;
    if (!self.Enter(Member::kMbarAppendMenu))
        return false;
    int child = self.NodeOf(menu);
    // Guards the index only; an unknown menu is reported by Attach below. The record passed here
    // replaces the one from creation in the tree, while mMenus keeps the earlier one.
    if (child >= 0)
        self.mNodes[child].menu = RecordedMenu{info->platform, CopyText(info->caption), info->menu_name_id};
    return self.Attach(self.NodeOf(bar), child, "mbar_append_menu");
}

tag_opaque_menu* Recorder::MenuCreate(const tag_menu_info* info)
{
    Recorder& self = *sCurrent;
    if (!self.Enter(Member::kMenuCreate))
        return nullptr;
    Node node{};
    node.kind = Node::kMenu;
    node.menu = RecordedMenu{info->platform, CopyText(info->caption), info->menu_name_id};
    // Menus() lists records as they were at creation, in order of creation, whether or not the
    // menu is attached later.
    self.mMenus.push_back(node.menu);
    return HandleOf<tag_opaque_menu>(self.NewNode(node));
}

void Recorder::MenuDelete(tag_opaque_menu* menu)
{
    Recorder& self = *sCurrent;
    self.mLog.push_back(MemberName(Member::kMenuDelete));
    ++self.mCalls[static_cast<int>(Member::kMenuDelete)];
    self.Delete(menu, Node::kMenu, "menu_delete");
    if (self.mDeletesThrow)
        throw std::runtime_error("injected failure of menu_delete");
}

namespace {

RecordedItem CopyItem(const tag_item_info& info)
{
    RecordedItem item;
    item.platform = info.platform;
    item.kind = info.kind;
    item.caption = CopyText(info.caption);
    item.modifiers = info.modifiers;
    item.key = info.key;
    item.enabled = info.enabled;
    item.userString = CopyText(info.user_string);
    // Compares the pointer without reading through it, so the test is fine for kinds whose item
    // data is not a text.
    item.dataIsZero = info.item_data.script_name == nullptr;
    // The kind decides which part of item_data is read: a command yields its number, a separator
    // neither value, and the other kinds a script name, the only case where the data is followed
    // as text.
    if (info.kind == mb_item_kind_menuitem)
        item.commandID = info.item_data.fmaker.item_name_id;
    else if (info.kind != mb_item_kind_menuseparator)
        item.scriptName = CopyText(info.item_data.script_name);
    item.checked = info.checked;
    return item;
}

}  // namespace

bool Recorder::MenuAppendItem(tag_opaque_menu* menu, const tag_item_info* info)
{
    Recorder& self = *sCurrent;
    if (!self.Enter(Member::kMenuAppendItem))
        return false;
    Node node{};
    node.kind = Node::kItem;
    node.item = CopyItem(*info);
    // Recorded before attaching, so Items() also holds an item whose menu turns out to be
    // unusable. A call refused by Enter leaves no item.
    self.mItems.push_back(node.item);
    int item = self.NewNode(node);
    return self.Attach(self.NodeOf(menu), item, "menu_append_item");
}

bool Recorder::MenuAppendMenu(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info* info)
{
    Recorder& self = *sCurrent;
    if (!self.Enter(Member::kMenuAppendMenu))
        return false;
    // The submenu keeps the record from its creation, and that is the caption Dump prints.
    return self.Attach(self.NodeOf(parent), self.NodeOf(menu), "menu_append_menu");
}

tag_opaque_menu* Recorder::MenuCreateAppleMenu()
{
    Recorder& self = *sCurrent;
    if (!self.Enter(Member::kMenuCreateAppleMenu))
        return nullptr;
    Node node{};
    // An application menu has no menu record and does not show up in Menus(); its caption arrives
    // only when it is appended to the bar.
    node.kind = Node::kAppleMenu;
    return HandleOf<tag_opaque_menu>(self.NewNode(node));
}

bool Recorder::MbarAppendAppleMenu(tag_opaque_mbar* bar, tag_opaque_menu* menu, const char* caption)
{
    Recorder& self = *sCurrent;
    if (!self.Enter(Member::kMbarAppendAppleMenu))
        return false;
    int child = self.NodeOf(menu);
    if (child >= 0)
        self.mNodes[child].attachCaption = CopyText(caption);
    return self.Attach(self.NodeOf(bar), child, "mbar_append_apple_menu");
}

bool Recorder::MenuInsertItem(const tag_item_info* info, tag_opaque_menu* menu, long position, bool insert)
{
    Recorder& self = *sCurrent;
    if (!self.Enter(Member::kMenuInsertItem))
        return false;
    Node node{};
    node.kind = Node::kItem;
    node.item = CopyItem(*info);
    // Kept for Dump, which prints them after the item; the child list itself is not reordered by
    // position.
    node.position = position;
    node.insert = insert;
    self.mItems.push_back(node.item);
    int item = self.NewNode(node);
    return self.Attach(self.NodeOf(menu), item, "menu_insert_item");
}

bool Recorder::MenuInsertMenu(tag_opaque_menu* parent, tag_opaque_menu* menu, const char* caption, long position,
                              bool insert)
{
    Recorder& self = *sCurrent;
    if (!self.Enter(Member::kMenuInsertMenu))
        return false;
    int child = self.NodeOf(menu);
    if (child >= 0) {
        self.mNodes[child].attachCaption = CopyText(caption);
        self.mNodes[child].position = position;
        self.mNodes[child].insert = insert;
    }
    return self.Attach(self.NodeOf(parent), child, "menu_insert_menu");
}

tag_opaque_menu* Recorder::MakeMenu(const char* caption)
{
    // Bypasses Enter, so making the menu is neither logged nor counted and cannot be made to fail.
    // It does take a node, so in a new recorder its handle is 1.
    Node node{};
    node.kind = Node::kMenu;
    node.menu.caption = CopyText(caption);
    node.callerOwned = true;
    return HandleOf<tag_opaque_menu>(NewNode(node));
}

void Recorder::Release(tag_opaque_mbar* bar)
{
    // Goes straight to Delete, without a log entry, a count or an injected throw, but misuse such
    // as releasing twice still lands in mErrors.
    Delete(bar, Node::kBar, "release");
}

void Recorder::Release(tag_opaque_menu* menu)
{
    Delete(menu, Node::kMenu, "release");
}

void Recorder::DumpNode(int index, int depth, std::string* out) const
{
    // Deleted nodes print like live ones; OwnershipErrors is the place that tells them apart.
    const Node& node = mNodes[index];
    out->append(std::string(depth * 2, ' '));
    switch (node.kind) {
    case Node::kBar: *out += "bar"; break;
    case Node::kAppleMenu: *out += "apple " + Quoted(node.attachCaption); break;
    case Node::kMenu:
        *out += "menu";
        if (node.menu.caption)
            *out += " " + Quoted(node.menu.caption);
        if (node.menu.menuNameID != 0)
            *out += " #" + std::to_string(node.menu.menuNameID);
        break;
    case Node::kItem: *out += Describe(node.item); break;
    }
    // Appended nodes keep position -1 and print no suffix. An insert at 3 prints @3 insert, or
    // just @3 when the flag is false.
    if (node.position >= 0)
        *out += " @" + std::to_string(node.position) + (node.insert ? " insert" : "");
    *out += "\n";
    // Children follow in the order they were attached, so one inserted at position 0 after two
    // others prints third.
    for (int child : node.children)
        DumpNode(child, depth + 1, out);
}

std::string Recorder::Dump(const void* root) const
{
    std::string out;
    int node = NodeOf(root);
    // A null or unknown root gives an empty string, which is what a failed parse without a result
    // yields.
    if (node >= 0)
        DumpNode(node, 0, &out);
    return out;
}

std::string Recorder::OwnershipErrors(const void* result) const
{
    std::string errors;
    for (const std::string& error : mErrors)
        errors += error + "\n";
    int resultNode = NodeOf(result);
    for (size_t i = 0; i < mNodes.size(); ++i) {
        const Node& node = mNodes[i];
        // Items are skipped because their handles are not given out. A null result has node -1,
        // which matches no index, so every unattached, undeleted bar or menu that the parse made
        // is reported.
        if (node.kind == Node::kItem || node.callerOwned || node.deleted || node.attached || static_cast<int>(i) == resultNode)
            continue;
        errors += "handle " + std::to_string(i + 1) + " was neither attached, handed out nor deleted\n";
    }
    // Needs its own check, because the loop above passes over deleted nodes, the result included.
    if (resultNode >= 0 && mNodes[resultNode].deleted)
        errors += "the result was deleted\n";
    return errors;
}
