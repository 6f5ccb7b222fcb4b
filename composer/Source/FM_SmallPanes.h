// Small pane classes of the composer's layouts, and the registration of every composer pane class.
#pragma once

#include "pp/LAttachment.h"
#include "pp/LCommander.h"
#include "pp/LControl.h"

// The alert's icon: its value is the alert type (0 stop, 1 note, 2 caution, 3 plain).
class FM_AlertIconControl : public LControl {
public:
    static constexpr ClassIDT class_ID = 'AICN';
    using LControl::LControl;
    ClassIDT GetClassID() const override { return class_ID; }
    virtual void SetAlertType(short alertType) { LPane::SetValue(alertType); }
};

// A group box whose background is the window's.
class FM_TransparentTextGroupBox : public LView {
public:
    static constexpr ClassIDT class_ID = 'TTGB';
    using LView::LView;
    ClassIDT GetClassID() const override { return class_ID; }
};

// Panes that show an icon or an image resource by the id in their value.
class FM_IconSuitePane : public LPane {
public:
    static constexpr ClassIDT class_ID = 'ICSP';
    using LPane::LPane;
    ClassIDT GetClassID() const override { return class_ID; }
};

class FM_ImagePane : public LPane {
public:
    static constexpr ClassIDT class_ID = 'IMGP';
    using LPane::LPane;
    ClassIDT GetClassID() const override { return class_ID; }
};

// A view framed as a list box.
class FM_ListFrameView : public LView {
public:
    static constexpr ClassIDT class_ID = 'LFVW';
    using LView::LView;
    ClassIDT GetClassID() const override { return class_ID; }
};

// Makes every key typed into its field ask for a command-status update, so that buttons whose
// state follows the field's text change with the typing.
class FM_UpdateCommandStatusAttachment : public LAttachment {
public:
    FM_UpdateCommandStatusAttachment() : LAttachment(msg_KeyPress) {}

protected:
    void ExecuteSelf(MessageT, void*) override { LCommander::SetUpdateCommandStatus(true); }
};

// Registers the framework's pane classes and the composer's own under their class ids, and the
// composer's resources.
void RegisterComposerClasses();
void RegisterComposerResources();
