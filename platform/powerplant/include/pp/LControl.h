// Controls: panes with a value that broadcast their value message when the user changes them.
#pragma once

#include "pp/LBroadcaster.h"
#include "pp/LListener.h"
#include "pp/LPane.h"

#include <string>
#include <vector>

class LControl : public LPane, public LBroadcaster {
public:
    static constexpr ClassIDT class_ID = 'cntl';

    explicit LControl(const SPaneInfo& info);
    ClassIDT GetClassID() const override { return class_ID; }

    // A command button: its value message is a command whose status enables it.
    bool IsCommandButton() const { return mIsCommandButton; }

    MessageT GetValueMessage() const { return mValueMessage; }
    void SetValueMessage(MessageT message) { mValueMessage = message; }
    // The user's click: the value changes as the control's kind does and the value message goes out.
    virtual void SimulateHotSpotClick();
    // Sets the value and broadcasts the value message when it changed.
    void SetValue(SInt32 value) override;

protected:
    void BroadcastValueMessage();

private:
    MessageT mValueMessage;
    bool mIsCommandButton = false;
};

// A push button: a click broadcasts its message (for command buttons, the command id).
class LPushButton : public LControl {
public:
    static constexpr ClassIDT class_ID = 'push';
    using LControl::LControl;
    ClassIDT GetClassID() const override { return class_ID; }
    void SimulateHotSpotClick() override { BroadcastValueMessage(); }
};

// A check box: a click toggles the value between 0 and 1.
class LCheckBox : public LControl {
public:
    static constexpr ClassIDT class_ID = 'chbx';
    using LControl::LControl;
    ClassIDT GetClassID() const override { return class_ID; }
    void SimulateHotSpotClick() override { SetValue(GetValue() == 0 ? 1 : 0); }
};

// A radio button: a click sets the value to 1.
class LRadioButton : public LControl {
public:
    static constexpr ClassIDT class_ID = 'rdbt';
    using LControl::LControl;
    ClassIDT GetClassID() const override { return class_ID; }
    void SimulateHotSpotClick() override { SetValue(1); }
};

// Tabs: the value is the chosen tab, from 1.
class LTabsControl : public LControl {
public:
    static constexpr ClassIDT class_ID = 'tabs';
    using LControl::LControl;
    ClassIDT GetClassID() const override { return class_ID; }
};

// A pop-up button: the value is the chosen item, from 1. Its items come from the layout's title
// (texts separated by '|') or are appended by the program.
class LPopupButton : public LControl {
public:
    static constexpr ClassIDT class_ID = 'popb';
    explicit LPopupButton(const SPaneInfo& info);
    ClassIDT GetClassID() const override { return class_ID; }

    SInt32 CountMenuItems() const { return SInt32(mItems.size()); }
    void AppendMenuItem(const std::string& text);
    // Removes every item; the value becomes 0 without a broadcast.
    void DeleteAllMenuItems();
    // The text of an item from 1; empty outside the items.
    std::string GetMenuItemText(SInt32 item) const;
    void EnableMenuItem(SInt32 item, bool enabled);
    bool IsMenuItemEnabled(SInt32 item) const;
    // Counts every change of the items, so that a binding knows when to show them again.
    unsigned long GetItemsSerial() const { return mItemsSerial; }

private:
    struct Item {
        std::string text;
        bool enabled = true;
    };
    std::vector<Item> mItems;
    unsigned long mItemsSerial = 0;
};

// Static text and its editable sibling.
class LStaticText : public LPane {
public:
    static constexpr ClassIDT class_ID = 'stxt';
    using LPane::LPane;
    ClassIDT GetClassID() const override { return class_ID; }
};

class LEditText : public LControl {
public:
    static constexpr ClassIDT class_ID = 'etxt';
    using LControl::LControl;
    ClassIDT GetClassID() const override { return class_ID; }
};

class LSeparatorLine : public LPane {
public:
    static constexpr ClassIDT class_ID = 'sepl';
    using LPane::LPane;
    ClassIDT GetClassID() const override { return class_ID; }
};

// A group of radio buttons of which one is on: turning one on turns the others off. Its value is
// the pane id of the one that is on.
class LRadioGroupView : public LView, public LListener {
public:
    static constexpr ClassIDT class_ID = 'rgpv';

    explicit LRadioGroupView(const SPaneInfo& info) : LView(info) {}
    ClassIDT GetClassID() const override { return class_ID; }

    PaneIDT GetCurrentRadioID() const { return GetValue(); }
    void SetCurrentRadioID(PaneIDT radioID);

    void FinishCreateSelf() override;
    void ListenToMessage(MessageT message, void* ioParam) override;
};
