// The code panel (menu code as editable plain text), the document window class and the small
// text box of the dialogs.
#pragma once

#include "pp/LControl.h"
#include "pp/LTextEditPane.h"
#include "pp/LWindow.h"

class FM_ComposerSourceView : public LMLTEPane {
public:
    static constexpr ClassIDT class_ID = 'FMTE';

    using LMLTEPane::LMLTEPane;
    ClassIDT GetClassID() const override { return class_ID; }

    // Bytes of the whole text.
    virtual long GetTextLength() const;
    // Copies at most `length` bytes of the text (not terminated) and answers in `length` the
    // whole text's byte count.
    virtual void GetText(char* buffer, long& length) const;
};

class FM_DocumentWindow : public LWindow {
public:
    static constexpr ClassIDT class_ID = 'FMDC';

    using LWindow::LWindow;
    ClassIDT GetClassID() const override { return class_ID; }
};

class FM_ThemeTextBox : public LStaticText {
public:
    static constexpr ClassIDT class_ID = 'TTXB';

    using LStaticText::LStaticText;
    ClassIDT GetClassID() const override { return class_ID; }
};
