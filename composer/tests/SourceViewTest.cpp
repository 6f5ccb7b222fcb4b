// The code panel hands its whole text to the document as bytes.
#include "FM_ComposerSourceView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the code panel's text as a byte buffer: GetText takes the buffer's size in `length`,
// copies no more than that and puts the full text length back, so a caller can spot a short copy.
// The second half checks that only a real edit reaches the handler.
TEST(CodePanel, GetTextCopiesWhatFitsAndReportsTheWholeLength)
{
    SPaneInfo info;
    info.paneID = 3;
    FM_ComposerSourceView panel(info);
    const std::string code = "FM_POPUPMENU ( )\r{\r\tFM_MENUITEM ( \"Édition\", FM_COPY )\r}\r";
    panel.SetTextPtr(code.data(), code.size());
    EXPECT_EQ(panel.GetTextLength(), long(code.size()));

    std::string buffer(10, '#');
    long length = long(buffer.size());
    panel.GetText(buffer.data(), length);
    EXPECT_EQ(length, long(code.size()));
    EXPECT_EQ(buffer, code.substr(0, 10));

    std::string whole(code.size() + 4, '#');
    length = long(whole.size());
    panel.GetText(whole.data(), length);
    EXPECT_EQ(whole.substr(0, code.size()), code);
    EXPECT_EQ(whole.substr(code.size()), "####");  // nothing written past the text

    int edits = 0;
    panel.SetEditHandler([&] { ++edits; });
    panel.UserEditedText(code);  // no change
    panel.UserEditedText("FM_POPUPMENU ( )\r{\r}\r");
    EXPECT_EQ(edits, 1);
    // The new text counts 21 bytes: 16 before the first return, then the two braces and three
    // returns.
    EXPECT_EQ(panel.GetTextLength(), 21);
}

}  // namespace
