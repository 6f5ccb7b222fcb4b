// A pane of editable plain text (multi-line). The binding shows it and reports the user's edits.
#pragma once

#include "pp/LPane.h"

#include <functional>
#include <string>

class LMLTEPane : public LPane {
public:
    static constexpr ClassIDT class_ID = 'mlte';

    explicit LMLTEPane(const SPaneInfo& info) : LPane(info), mText(info.title) {}
    ClassIDT GetClassID() const override { return class_ID; }

    const std::string& GetTextString() const { return mText; }
    // Sets the whole text, as the program does; the insertion point goes to the start.
    void SetTextPtr(const char* text, size_t length);
    // The user changed the text in the binding.
    void UserEditedText(const std::string& text);
    // Called after each edit by the user.
    void SetEditHandler(std::function<void()> handler) { mOnEdit = std::move(handler); }
    // Counts the program's changes, so the binding knows when to show the text anew.
    unsigned long GetTextSerial() const { return mSerial; }

private:
    std::string mText;
    unsigned long mSerial = 0;
    std::function<void()> mOnEdit;
};
