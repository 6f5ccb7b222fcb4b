// The preferences window: the host version, whether the Assistant opens at start, and whether
// the alert after copying menu code shows. It shows the settings when built and stores them when
// closed; there is no OK or Cancel.
#pragma once

#include "pp/LWindow.h"

class FM_PreferencesWindow : public LWindow {
public:
    static constexpr ClassIDT class_ID = 'FMPR';
    static constexpr ResIDT kLayoutID = 1011;

    using LWindow::LWindow;
    ~FM_PreferencesWindow() override;
    ClassIDT GetClassID() const override { return class_ID; }

    void FinishCreateSelf() override;
};
