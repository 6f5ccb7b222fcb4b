// Writers that turn menus handed over element by element into menu code.
#pragma once

#include "FM_MenuBuilderObjs.h"

#include <memory>
#include <string>

class FM_Builder {
public:
    explicit FM_Builder(bool calcForm) : calcForm_(calcForm) {}
    virtual ~FM_Builder() = default;
    FM_Builder(const FM_Builder&) = delete;
    FM_Builder& operator=(const FM_Builder&) = delete;

    virtual bool AppendMenuBar() = 0;
    // The new menu becomes the current node; a refused menu leaves none, so every later append fails.
    virtual bool AppendMenu(const tag_menu_info& info);
    virtual bool AppendMenuItem(const tag_item_info& info);
    virtual bool AppendAppleMenu(const char* caption) = 0;
    // Makes the current node's parent current; at the root, no node.
    virtual bool FinishItem();
    // The text is generated on the first of these calls and never changes afterwards.
    bool GetSyntaxLength(long* length);
    bool GetSyntax(char* buffer);

protected:
    virtual bool GenerateSyntax() = 0;
    virtual const FM_MenuBuilderBaseObj* Root() const = 0;
    // Menu levels the root itself counts for when the reader reads the text: a bar none, the
    // root menu of a menu writer one.
    virtual int RootNesting() const = 0;
    // Writes the tree into the text, or leaves it empty when some node cannot be written.
    void WriteTree(const FM_MenuBuilderBaseObj& root);
    bool HasText() const { return !syntax_.empty(); }
    // Menu levels open at the current node, as the reader counts them.
    int NestingAtCurrent() const;

    FM_MenuBuilderBaseObj* current_ = nullptr;
    bool calcForm_;
    // A menu was refused: the elements meant for it were lost, so no text may be written.
    bool menuRefused_ = false;

private:
    std::string syntax_;
};

class FM_MenuBarBuilder : public FM_Builder {
public:
    using FM_Builder::FM_Builder;

    bool AppendMenuBar() override;
    bool AppendAppleMenu(const char* caption) override;

protected:
    bool GenerateSyntax() override;
    const FM_MenuBuilderBaseObj* Root() const override { return root_.get(); }
    int RootNesting() const override { return 0; }

private:
    std::unique_ptr<FM_MenuBuilderMBarObj> root_;
};

class FM_MenuBuilder : public FM_Builder {
public:
    enum Kind { kContextMenu = 0, kPopupMenu = 1, kHierMenu = 2 };

    // A hierarchical menu takes its root from `info`; throws std::invalid_argument when it is null
    // or cannot be written.
    FM_MenuBuilder(Kind kind, bool calcForm, const tag_menu_info* info);

    bool AppendMenuBar() override { return false; }
    bool AppendMenuItem(const tag_item_info& info) override;
    bool AppendAppleMenu(const char*) override { return false; }

protected:
    bool GenerateSyntax() override;
    const FM_MenuBuilderBaseObj* Root() const override { return root_.get(); }
    int RootNesting() const override { return 1; }

private:
    Kind kind_;
    std::unique_ptr<FM_MenuBuilderComplexObj> root_;
};
