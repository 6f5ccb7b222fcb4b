// The data of one outline row: the menu bar (only while code is written), a menu or an item. Each
// row writes itself as menu code through the writer.
#pragma once

#include "FMMenuTypes.h"

#include <memory>
#include <string>

// Rows just hand the writer's pointer on, so its definition is not needed here.
struct tag_opaque_mbuilder;

// Gives each property a neutral default, so callers can read and set any of them through a base
// pointer without asking for the row's type. A setter left at its default drops the value
// silently; a derived class that stores a property has to override both its getter and its setter.
class FM_ComposerItemData {
public:
    FM_ComposerItemData(short propertyDlgID, std::string name, e_platform_value_t platform, unsigned char hasName);
    // Copying exists for Clone(). Assignment is deleted because, through base references, it would
    // copy the base part and leave the derived fields behind.
    FM_ComposerItemData(const FM_ComposerItemData&) = default;
    FM_ComposerItemData& operator=(const FM_ComposerItemData&) = delete;
    // Virtual because the outline's storage deletes rows through a pointer to this base.
    virtual ~FM_ComposerItemData() = default;

    // Each concrete class copy-constructs its own type here. One that inherited a parent's version
    // would lose its own fields in every copied row.
    virtual std::unique_ptr<FM_ComposerItemData> Clone() const = 0;
    // 0 stands for no icon; the outline reserves icon space for positive ids alone.
    virtual short GetIconId() const { return 0; }

    // The reference is to the member, so it follows later SetName calls and ends with the row.
    virtual const std::string& GetName() const { return mName; }
    virtual void SetName(const std::string& name) { mName = name; }
    virtual e_platform_value_t GetPlatform() const { return mPlatform; }
    virtual void SetPlatform(e_platform_value_t platform) { mPlatform = platform; }
    virtual e_modifier_t GetModifier() const { return mb_modifier_none; }
    virtual void SetModifier(e_modifier_t) {}
    virtual long GetModifierChar() const { return 0; }
    virtual void SetModifierChar(long) {}
    virtual bool GetEnabled() const { return true; }
    virtual void SetEnabled(bool) {}
    virtual bool GetCheckedOn() const { return false; }
    virtual void SetCheckedOn(bool) {}
    virtual short GetPropertyDlgID() const { return mPropertyDlgID; }
    virtual void SetPropertyDlgID(short id) { mPropertyDlgID = id; }

    virtual void SetIsAppleMenu(bool) {}
    virtual bool IsAppleMenu() const { return false; }
    virtual void SetCanBeAppleMenu(bool) {}
    virtual bool CanBeAppleMenu() const { return false; }
    virtual void SetCanBeQuitItem(bool) {}
    virtual bool CanBeQuitItem() const { return false; }
    virtual void SetCanBeMacPreferences(bool) {}
    virtual bool CanBeMacPreferences() const { return false; }
    virtual void SetCanBeScriptItem(bool) {}
    virtual bool CanBeScriptItem() const { return false; }

    virtual void SetItemKind(e_item_kind_t) {}
    virtual e_item_kind_t GetItemKind() const { return e_item_kind_t(0); }
    virtual void SetScriptOrOrigMenuName(const char*) {}
    // An empty string rather than null, so the answer can be used as text unchecked.
    virtual const char* GetScriptOrOrigMenuName() { return ""; }
    virtual void SetAvailOnWin(bool available) { mAvailOnWin = available; }
    virtual bool IsAvailOnWin() const { return mAvailOnWin != 0; }
    virtual const char* GetUserString() const { return ""; }
    virtual void SetUserString(const char*) {}
    virtual void SetCanChangePlatform(bool can) { mCanChangePlatform = can; }
    virtual bool CanChangePlatform() const { return mCanChangePlatform != 0; }
    // Tells whether the name is the row's own. Without it menus and host command items are written
    // with no caption, though GetName() still gives the outline the stored name.
    virtual bool HasName() const { return mHasName != 0; }
    virtual void SetHasName(bool hasName) { mHasName = hasName; }

    // Each answers the writer's result; the base writes nothing.
    virtual bool BuildSyntaxHeader(tag_opaque_mbuilder*) { return true; }
    // Containers use the header and footer, items the body. A default of true lets a caller run
    // all three on any row without taking an unused step for a failure.
    virtual bool BuildSyntaxBody(tag_opaque_mbuilder*) { return true; }
    virtual bool BuildSyntaxFooter(tag_opaque_mbuilder*) { return true; }

protected:
    unsigned char mAvailOnWin = 1;
    std::string mName;
    e_platform_value_t mPlatform;
    short mPropertyDlgID;
    unsigned char mCanChangePlatform = 1;
    unsigned char mHasName;
};

// The menu bar around the top-level menus while the outline is written.
class FM_ComposerMenuBarData : public FM_ComposerItemData {
public:
    // The bar has nothing to edit: dialog id 0, an empty name and all platforms.
    FM_ComposerMenuBarData();

    std::unique_ptr<FM_ComposerItemData> Clone() const override;
    short GetIconId() const override { return 129; }
    bool BuildSyntaxHeader(tag_opaque_mbuilder* builder) override;
    bool BuildSyntaxFooter(tag_opaque_mbuilder* builder) override;
};

// A host menu when its id is not 0, otherwise a custom one. Whether it is the application menu is
// not a constructor argument: it starts as false and has to be set afterwards.
class FM_ComposerMenuData : public FM_ComposerItemData {
public:
    FM_ComposerMenuData(short propertyDlgID, std::string name, unsigned long hostMenuID,
                        e_platform_value_t platform, unsigned char hasName);

    std::unique_ptr<FM_ComposerItemData> Clone() const override;
    short GetIconId() const override { return mIsAppleMenu ? 128 : 130; }

    // This one flag changes the icon, the pair of writer calls and the availability on Windows
    // together.
    void SetIsAppleMenu(bool isAppleMenu) override { mIsAppleMenu = isAppleMenu; }
    bool IsAppleMenu() const override { return mIsAppleMenu != 0; }
    // Permission and state are separate: neither setter checks or changes the other's flag.
    void SetCanBeAppleMenu(bool can) override { mCanBeAppleMenu = can; }
    bool CanBeAppleMenu() const override { return mCanBeAppleMenu != 0; }
    // The application menu never stands in Windows menus.
    bool IsAvailOnWin() const override { return !mIsAppleMenu && mAvailOnWin != 0; }
    // The host menu's symbolic name; empty for a custom menu.
    const char* GetScriptOrOrigMenuName() override;

    // There is no setter; the id comes from the constructor or from the row being cloned.
    unsigned long GetHostMenuID() const { return mHostMenuID; }

    bool BuildSyntaxHeader(tag_opaque_mbuilder* builder) override;
    bool BuildSyntaxFooter(tag_opaque_mbuilder* builder) override;

private:
    unsigned char mIsAppleMenu = 0;
    unsigned char mCanBeAppleMenu = 0;
    unsigned long mHostMenuID;
};

// The kind decides which fields count when the item is written. A host command item uses its
// command id and an optional caption; the other kinds use the script name, the check mark and
// always the caption.
class FM_ComposerMenuItemData : public FM_ComposerItemData {
public:
    // The kind also sets the quit and preferences flags. The script flag starts at 0 whatever the
    // kind, so a caller who wants it has to set it.
    FM_ComposerMenuItemData(short propertyDlgID, std::string name, e_platform_value_t platform,
                            unsigned char hasName, e_item_kind_t kind, e_modifier_t modifier, long key,
                            bool enabled, bool checked, std::string scriptName, unsigned long hostCommandID,
                            std::string userString);

    std::unique_ptr<FM_ComposerItemData> Clone() const override;
    short GetIconId() const override;

    // A separator ignores the given name and keeps its fixed caption.
    void SetName(const std::string& name) override;
    e_modifier_t GetModifier() const override { return mModifier; }
    void SetModifier(e_modifier_t modifier) override { mModifier = modifier; }
    long GetModifierChar() const override { return mKey; }
    // Held as a long but narrowed to 32 bits when the item is written.
    void SetModifierChar(long key) override { mKey = key; }
    bool GetEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    bool GetCheckedOn() const override { return mChecked; }
    void SetCheckedOn(bool checked) override { mChecked = checked; }

    void SetCanBeQuitItem(bool can) override { mCanBeQuitItem = can; }
    bool CanBeQuitItem() const override { return mCanBeQuitItem != 0; }
    void SetCanBeMacPreferences(bool can) override { mCanBePreferences = can; }
    bool CanBeMacPreferences() const override { return mCanBePreferences != 0; }
    void SetCanBeScriptItem(bool can) override { mCanBeScriptItem = can; }
    bool CanBeScriptItem() const override { return mCanBeScriptItem != 0; }

    // Changes the kind alone. The caption and the can-be flags that the constructor derived from
    // the first kind stay as they are.
    void SetItemKind(e_item_kind_t kind) override { mKind = kind; }
    e_item_kind_t GetItemKind() const override { return mKind; }
    // Host command items: the command's symbolic name from its id; others: the script name.
    const char* GetScriptOrOrigMenuName() override;
    // Host command items also take the id of the named command (0 for an unknown name).
    void SetScriptOrOrigMenuName(const char* name) override;
    const char* GetUserString() const override { return mUserString.c_str(); }
    // Null is stored as an empty string, so GetUserString() has text to point to.
    void SetUserString(const char* text) override { mUserString = text != nullptr ? text : ""; }

    unsigned long GetHostCommandID() const { return mHostCommandID; }

    bool BuildSyntaxBody(tag_opaque_mbuilder* builder) override;

private:
    e_item_kind_t mKind;
    e_modifier_t mModifier;
    long mKey;
    bool mEnabled;
    bool mChecked;
    // For host command items a copy of the name, renewed from the id on reading; for the other
    // kinds the script name itself.
    std::string mScriptOrCommandName;
    unsigned long mHostCommandID;
    std::string mUserString;
    unsigned char mCanBeQuitItem;
    unsigned char mCanBePreferences;
    unsigned char mCanBeScriptItem = 0;
};

// Property dialog ids every document kind shares.
enum : short {
    // Passed to a row as its propertyDlgID, which the row stores and hands back without
    // interpreting it.
    kMenuPropertyDlgID = 201,
    kSeparatorPropertyDlgID = 202,
    kAppleMenuScriptPropertyDlgID = 212,
};

// The caption every separator row shows.
inline constexpr const char* kSeparatorName = "-Separator-";
