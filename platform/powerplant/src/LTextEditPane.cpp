/*
 * Holds the text of an edit pane: SetTextPtr advances mSerial, while a user edit that changes the
 * text calls mOnEdit.
 */
#include "pp/LTextEditPane.h"

void LMLTEPane::SetTextPtr(const char* text, size_t length)
{
    mText.assign(text != nullptr ? text : "", text != nullptr ? length : 0);
    ++mSerial;
}

void LMLTEPane::UserEditedText(const std::string& text)
{
    if (text == mText)
        return;
    mText = text;
    if (mOnEdit)
        mOnEdit();
}
