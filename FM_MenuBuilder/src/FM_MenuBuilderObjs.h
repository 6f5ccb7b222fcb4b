// The writer's tree: one node per menu bar, menu and item; each node writes its own menu code.
#pragma once

#include "FMMenuTypes.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class FM_MenuBuilderComplexObj;
class FM_MenuBuilderMenuItemObj;
class FM_MenuBuilderMenuObj;
class FM_AppleMenuBuilderMenuObj;

// Thrown while writing when a node cannot be written as menu code that reads back.
class FM_SyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FM_MenuBuilderBaseObj {
public:
    FM_MenuBuilderBaseObj(std::string name, e_platform_value_t platform, bool calcForm);
    virtual ~FM_MenuBuilderBaseObj() = default;
    FM_MenuBuilderBaseObj(const FM_MenuBuilderBaseObj&) = delete;
    FM_MenuBuilderBaseObj& operator=(const FM_MenuBuilderBaseObj&) = delete;

    // Each adds the node as this node's last child and answers it, or null when refused.
    virtual FM_MenuBuilderBaseObj* AppendMenuItem(std::unique_ptr<FM_MenuBuilderMenuItemObj> item);
    virtual FM_MenuBuilderBaseObj* AppendMenu(std::unique_ptr<FM_MenuBuilderMenuObj> menu);
    virtual FM_MenuBuilderBaseObj* AppendAppleMenu(std::unique_ptr<FM_AppleMenuBuilderMenuObj> menu);

    FM_MenuBuilderComplexObj* GetParent() const { return parent_; }
    e_platform_value_t GetPlatform() const { return platform_; }

    // Writing, at a nesting depth, with the platform block in force before the node. `base` is the
    // platform that needs no block inside the parent's body. The footer answers the block in force
    // after the node.
    virtual void PutSyntaxHeader(std::string& text, int depth, e_platform_value_t inForce,
                                 e_platform_value_t base) const = 0;
    virtual void PutSyntaxBody(std::string& text, int depth, e_platform_value_t inForce) const = 0;
    virtual e_platform_value_t PutSyntaxFooter(std::string& text, int depth, e_platform_value_t inForce) const = 0;

protected:
    void InsertTabs(std::string& text, int depth) const;
    void AppendQuoteToSyntax(std::string& text) const;
    void AppendCFLF(std::string& text) const;
    void AppendQuoted(std::string& text, const std::string& value) const;
    void AppendLine(std::string& text, const char* line) const;
    // Throws FM_SyntaxError for a platform value that no block writes.
    static void CheckWritablePlatform(e_platform_value_t platform);
    // Closes the block in force and opens the one `to` needs, relative to the body's base platform.
    void SwitchPlatformBlock(std::string& text, e_platform_value_t inForce, e_platform_value_t base,
                             e_platform_value_t to) const;

    const std::string& Name() const { return name_; }

private:
    friend class FM_MenuBuilderComplexObj;

    std::string name_;  // the caption; empty when none
    FM_MenuBuilderComplexObj* parent_ = nullptr;
    e_platform_value_t platform_;
    bool calcForm_;
};

class FM_MenuBuilderMenuItemObj : public FM_MenuBuilderBaseObj {
public:
    // Null when the record cannot be written as menu code that reads back: an unknown kind or host
    // command, a key no shortcut string can carry, or a quote inside a text.
    static std::unique_ptr<FM_MenuBuilderMenuItemObj> Create(const tag_item_info& info, bool calcForm);

    e_item_kind_t GetKind() const { return kind_; }
    bool IsMacOnlyItem() const;  // Quit or Preferences

    void PutSyntaxHeader(std::string& text, int depth, e_platform_value_t inForce,
                         e_platform_value_t base) const override;
    void PutSyntaxBody(std::string& text, int depth, e_platform_value_t inForce) const override;
    e_platform_value_t PutSyntaxFooter(std::string& text, int depth, e_platform_value_t inForce) const override;

private:
    FM_MenuBuilderMenuItemObj(const tag_item_info& info, bool calcForm);
    void PutCommandOrScript(std::string& text) const;
    void PutShortcut(std::string& text) const;

    e_item_kind_t kind_;
    e_modifier_t modifiers_;
    int32_t key_;
    bool enabled_;
    std::string scriptName_;  // kinds 2, 4 and 5
    uint32_t commandId_;      // kind 1
    bool checked_;
    std::string userString_;
};

class FM_MenuBuilderComplexObj : public FM_MenuBuilderBaseObj {
public:
    using FM_MenuBuilderBaseObj::FM_MenuBuilderBaseObj;

    FM_MenuBuilderBaseObj* AppendMenuItem(std::unique_ptr<FM_MenuBuilderMenuItemObj> item) override;
    FM_MenuBuilderBaseObj* AppendMenu(std::unique_ptr<FM_MenuBuilderMenuObj> menu) override;

    void PutSyntaxBody(std::string& text, int depth, e_platform_value_t inForce) const override;
    e_platform_value_t PutSyntaxFooter(std::string& text, int depth, e_platform_value_t inForce) const override;

protected:
    virtual bool AcceptsPlatform(e_platform_value_t platform) const;
    virtual bool AcceptsItem(const FM_MenuBuilderMenuItemObj& item) const;
    bool HasChildren() const { return !children_.empty(); }
    FM_MenuBuilderBaseObj* AddChild(std::unique_ptr<FM_MenuBuilderBaseObj> child);

private:
    std::vector<std::unique_ptr<FM_MenuBuilderBaseObj>> children_;
};

class FM_MenuBuilderMenuObj : public FM_MenuBuilderComplexObj {
public:
    // Null when the record cannot be written: an unknown host menu or a quote in the caption.
    static std::unique_ptr<FM_MenuBuilderMenuObj> Create(const tag_menu_info& info, bool calcForm);

    void PutSyntaxHeader(std::string& text, int depth, e_platform_value_t inForce,
                         e_platform_value_t base) const override;

protected:
    FM_MenuBuilderMenuObj(std::string name, e_platform_value_t platform, uint32_t menuId, bool calcForm);

private:
    uint32_t menuId_;  // host menu id, 0 for a custom menu
};

// The Mac application menu of a bar: always Mac-only, holds the Quit and Preferences items.
class FM_AppleMenuBuilderMenuObj : public FM_MenuBuilderMenuObj {
public:
    // Null for a null caption or one holding a quote.
    static std::unique_ptr<FM_AppleMenuBuilderMenuObj> Create(const char* caption, bool calcForm);

    void PutSyntaxHeader(std::string& text, int depth, e_platform_value_t inForce,
                         e_platform_value_t base) const override;
    e_platform_value_t PutSyntaxFooter(std::string& text, int depth, e_platform_value_t inForce) const override;

protected:
    bool AcceptsPlatform(e_platform_value_t platform) const override;
    bool AcceptsItem(const FM_MenuBuilderMenuItemObj& item) const override;

private:
    FM_AppleMenuBuilderMenuObj(std::string name, bool calcForm);
};

// The root of a context menu or a pop-up menu.
class FM_MenuBuilderPopupMenuObj : public FM_MenuBuilderComplexObj {
public:
    FM_MenuBuilderPopupMenuObj(bool context, bool calcForm);

    void PutSyntaxHeader(std::string& text, int depth, e_platform_value_t inForce,
                         e_platform_value_t base) const override;

private:
    bool context_;
};

// The root of a menu bar: menus only, and the application menu as its first element.
class FM_MenuBuilderMBarObj : public FM_MenuBuilderComplexObj {
public:
    explicit FM_MenuBuilderMBarObj(bool calcForm);

    FM_MenuBuilderBaseObj* AppendMenuItem(std::unique_ptr<FM_MenuBuilderMenuItemObj> item) override;
    FM_MenuBuilderBaseObj* AppendAppleMenu(std::unique_ptr<FM_AppleMenuBuilderMenuObj> menu) override;

    void PutSyntaxHeader(std::string& text, int depth, e_platform_value_t inForce,
                         e_platform_value_t base) const override;
};
