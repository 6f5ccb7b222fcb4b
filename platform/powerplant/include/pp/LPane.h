// Panes are the visible parts of a window, found by their pane id; views are panes that hold
// other panes. The toolkit binding draws them; the core keeps their state.
#pragma once

#include "pp/LAttachment.h"
#include "pp/PP_Types.h"

#include <memory>
#include <string>
#include <vector>

class JsonValue;
class LView;

// Which edges of a pane follow the same edges of its view when the view is resized: bound to
// both sides a pane stretches, bound to the far side only it moves, bound to neither it stays.
struct SPaneBinding {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// What a layout says about one pane.
struct SPaneInfo {
    PaneIDT paneID = 0;
    Rect frame{};
    std::string title;
    SInt32 value = 0;
    MessageT message = 0;            // what a control broadcasts (a command id for buttons)
    SPaneBinding binding;            // the layout's "bind": the letters of the bound edges, "ltrb"
    const JsonValue* extra = nullptr;  // the pane's whole entry, for class-specific settings
};

class LPane {
public:
    static constexpr ClassIDT class_ID = 'pane';

    explicit LPane(PaneIDT paneID = 0) : mPaneID(paneID) {}
    explicit LPane(const SPaneInfo& info)
        : mPaneID(info.paneID), mFrame(info.frame), mBinding(info.binding), mDescriptor(info.title), mValue(info.value)
    {
    }
    LPane(const LPane&) = delete;
    LPane& operator=(const LPane&) = delete;
    virtual ~LPane() = default;

    virtual ClassIDT GetClassID() const { return class_ID; }
    PaneIDT GetPaneID() const { return mPaneID; }
    void SetPaneID(PaneIDT paneID) { mPaneID = paneID; }
    LView* GetSuperView() const { return mSuperView; }

    bool IsEnabled() const { return mEnabled; }
    virtual void Enable() { mEnabled = true; }
    virtual void Disable() { mEnabled = false; }
    bool IsVisible() const { return mVisible; }
    virtual void Show() { mVisible = true; }
    virtual void Hide() { mVisible = false; }

    // The pane's text: a button's title, a caption's text, a window's title.
    virtual std::string GetDescriptor() const { return mDescriptor; }
    virtual void SetDescriptor(const std::string& text) { mDescriptor = text; }
    virtual SInt32 GetValue() const { return mValue; }
    virtual void SetValue(SInt32 value) { mValue = value; }

    const Rect& GetFrame() const { return mFrame; }
    void SetFrame(const Rect& frame) { mFrame = frame; }
    const SPaneBinding& GetFrameBinding() const { return mBinding; }
    void SetFrameBinding(const SPaneBinding& binding) { mBinding = binding; }
    // Grows or shrinks the frame at its right and bottom edges; a view's panes follow as they
    // are bound.
    virtual void ResizeFrameBy(SInt16 widthDelta, SInt16 heightDelta);
    // The view that holds the pane changed its size by these amounts: the pane follows with the
    // edges it is bound to.
    void AdaptToSuperFrameSize(SInt16 widthDelta, SInt16 heightDelta);

    // Finishes the pane after its layout built every pane of the window.
    virtual void FinishCreateSelf() {}

    // The pane keeps the attachment and hands it the messages it gets.
    void AddAttachment(std::unique_ptr<LAttachment> attachment) { mAttachments.push_back(std::move(attachment)); }
    void ExecuteAttachments(MessageT message, void* ioParam);

private:
    friend class LView;
    std::vector<std::unique_ptr<LAttachment>> mAttachments;
    PaneIDT mPaneID;
    Rect mFrame{};
    SPaneBinding mBinding;
    LView* mSuperView = nullptr;
    bool mEnabled = true;
    bool mVisible = true;
    std::string mDescriptor;
    SInt32 mValue = 0;
};

class LView : public LPane {
public:
    static constexpr ClassIDT class_ID = 'view';

    using LPane::LPane;
    ClassIDT GetClassID() const override { return class_ID; }

    // Takes ownership of the pane; answers it.
    LPane* AddSubPane(std::unique_ptr<LPane> pane);
    const std::vector<std::unique_ptr<LPane>>& GetSubPanes() const { return mSubPanes; }
    // The pane with that id among this view and everything inside it, depth first; null.
    LPane* FindPaneByID(PaneIDT paneID);
    void ResizeFrameBy(SInt16 widthDelta, SInt16 heightDelta) override;

private:
    std::vector<std::unique_ptr<LPane>> mSubPanes;
};
