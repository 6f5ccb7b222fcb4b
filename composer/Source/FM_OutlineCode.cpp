/*
 * Turns menu code into outline rows and back. Reading lets the parser's callbacks fill a scratch
 * outline, which they reach through parameters set in UFM_Utilities, and swaps its rows into the
 * caller's outline after success. Writing walks the outline from the top level down and feeds each
 * row to a builder, noting the row that stopped it. The functions that explain a failure run these
 * same two paths, so their answers agree with a real read or write.
 */
#include "FM_OutlineCode.h"

#include "FMMenuCreate.h"
#include "FMNameTables.h"
#include "FMSyntaxParser.h"
#include "FM_ComposerTreeView.h"
#include "FM_MenuBuilder.h"
#include "FM_MenuCodeText.h"
#include "UFM_Utilities.h"
#include "pp/LFile.h"

#include <memory>
#include <utility>

namespace {

// The writer's line end in the calculation form: the Mac Roman pilcrow, then CR.
constexpr char kMacRomanPilcrow = '\xA6';
constexpr const char* kUtf8Pilcrow = "\xC2\xB6";

// The handle that each reader gives back is not passed on: the caller works with the rows its
// callbacks made, the result code, the line and the passed-over texts.
int ReadWithKind(FM_DocumentKind kind, const menu_callbacks_t& callbacks, const char* text, size_t length, int* line,
                 std::vector<FMPassedOverText>* passedOver)
{
    switch (kind) {
    case FM_DocumentKind::kMenuBar: {
        tag_opaque_mbar* bar = nullptr;
        return mbar_create_with_passed_over(&callbacks, text, length, mb_platform_all, false, &bar, line, passedOver);
    }
    case FM_DocumentKind::kContextMenu: {
        tag_opaque_menu* menu = nullptr;
        return context_menu_create_with_passed_over(&callbacks, text, length, mb_platform_all, &menu, line,
                                                    passedOver);
    }
    case FM_DocumentKind::kPopupMenu: {
        tag_opaque_menu* menu = nullptr;
        return popup_menu_create_with_passed_over(&callbacks, text, length, mb_platform_all, &menu, line, passedOver);
    }
    }
    return mb_parse_wrong_kind;
}

// The passed-over texts as lines, numbered as the reader's errors number them; overlapping and
// adjacent spans are one.
std::vector<FM_LineSpan> LinesOf(const std::vector<FMPassedOverText>& texts, const char* text, size_t length)
{
    // This parser reads nothing; it serves to turn an offset into a line number.
    FMSyntaxParser lines(text, length, mb_platform_all, false);
    auto lineAt = [&](size_t offset) {
        lines.SetCursor(text + offset);
        return lines.GetCurrentLineNumber() + 1;
    };
    std::vector<FM_LineSpan> spans;
    for (const FMPassedOverText& passed : texts) {
        // The end lies one past the text, so the last character is at end - 1. Counting from the
        // end itself could name the following line.
        const FM_LineSpan span{lineAt(passed.begin), lineAt(passed.end - 1)};
        if (!spans.empty() && span.first <= spans.back().last + 1)
            spans.back().last = std::max(spans.back().last, span.last);
        else
            spans.push_back(span);
    }
    return spans;
}

std::string LineNumbers(const FM_LineSpan& span)
{
    if (span.first == span.last)
        return std::to_string(span.first);
    return std::to_string(span.first) + " to " + std::to_string(span.last);
}

tag_opaque_mbuilder* CreateWriter(FM_DocumentKind kind, bool calcForm)
{
    switch (kind) {
    case FM_DocumentKind::kMenuBar: return mbuilder_create_mbar_builder(calcForm);
    case FM_DocumentKind::kContextMenu: return mbuilder_create_context_menu_builder(calcForm);
    case FM_DocumentKind::kPopupMenu: return mbuilder_create_popup_menu_builder(calcForm);
    }
    return nullptr;
}

struct WriteState {
    tag_opaque_mbuilder* builder;
    bool ok;
    TableIndexT refused;  // the row that could not be written; 0 while none
};

// Called for each row of one level, and calls itself for the level below. The shared state stops
// the work: after a refusal the remaining calls return at once, so the refused row stays the first
// one met.
void WriteRow(FM_ComposerTreeView* tree, TableIndexT row, void* userData)
{
    auto* state = static_cast<WriteState*>(userData);
    FM_ComposerItemData* data = tree->GetRowData(row);
    if (!state->ok || data == nullptr)
        return;
    // The writer would copy a text it can not hold (a line break, a NUL) into code that does not
    // give it back.
    state->ok = !FM_WhyRowTextsCannotBeWritten(*data) && data->BuildSyntaxHeader(state->builder) &&
                data->BuildSyntaxBody(state->builder);
    if (!state->ok) {
        state->refused = row;
        return;
    }
    // The children go between the row's body and its footer, which is what nests them in the code.
    // When one of them fails, the footer is skipped and the child remains the refused row.
    FM_TreeViewIterator(tree, row, &WriteRow, userData).Iterate();
    if (state->ok && !data->BuildSyntaxFooter(state->builder)) {
        state->ok = false;
        state->refused = row;
    }
}

// The writer's own line ends are the pilcrow byte after ASCII text; a 0xA6 after a byte of 0x80
// or more belongs to a UTF-8 character of a caption and stays.
std::string WithUtf8Pilcrows(const std::string& text)
{
    std::string out;
    // Each replaced line end grows the text by one byte, so this leaves room for one line end in
    // every 16 bytes.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // The CR must follow as well; it is not consumed here but copied on the next turn. The
        // first byte of the text has nothing before it and passes the last test.
        const bool lineEnd = text[i] == kMacRomanPilcrow && i + 1 < text.size() && text[i + 1] == '\r' &&
                             (i == 0 || static_cast<unsigned char>(text[i - 1]) < 0x80);
        if (lineEnd)
            out += kUtf8Pilcrow;
        else
            out += text[i];
    }
    return out;
}

}  // namespace

short FM_ScriptDlgID(FM_DocumentKind kind)
{
    // Pop-up menus have dialogs of their own; menu bars and context menus share theirs.
    return kind == FM_DocumentKind::kPopupMenu ? 209 : 203;
}

short FM_MenuItemDlgID(FM_DocumentKind kind)
{
    return kind == FM_DocumentKind::kPopupMenu ? 210 : 207;
}

FM_ReadResult FM_ReadOutline(FM_ComposerTreeView& outline, FM_DocumentKind kind, const char* text, size_t length,
                             FM_PassedOver passedOver)
{
    FM_ComposerTreeView scratch;
    scratch.SetDeferAdjustment(true);
    // The callbacks find their target outline through these shared parameters, so they must be set
    // before the reader runs.
    UFM_Utilities::SetParameters(&scratch, kind != FM_DocumentKind::kMenuBar, FM_ScriptDlgID(kind),
                                 FM_MenuItemDlgID(kind));
    const menu_callbacks_t callbacks = UFM_Utilities::ReadingCallbacks();
    FM_ReadResult result;
    std::vector<FMPassedOverText> passedOverTexts;
    result.code = ReadWithKind(kind, callbacks, text, length, &result.line, &passedOverTexts);
    // The scratch outline dies with this function, so the shared pointer to it is cleared on
    // success and failure alike.
    UFM_Utilities::SetParameters(nullptr, false, 0, 0);
    result.wrongKind = result.code == mb_parse_wrong_kind;
    result.droppedRows = UFM_Utilities::DroppedRows();
    // After an error the reader's own line is what counts, so passed-over lines are worked out for
    // code that reads.
    if (result.code == mb_parse_ok)
        result.passedOver = LinesOf(passedOverTexts, text, length);
    // With kKeepOutline a caller can get code 0 and still have its old rows; it must look at
    // passedOver to tell.
    if (result.code == mb_parse_ok && (passedOver == FM_PassedOver::kTakeRows || result.passedOver.empty())) {
        outline.SetDeferAdjustment(true);
        outline.SwapRows(scratch);
        outline.SetDeferAdjustment(false);
    }
    return result;
}

std::string FM_DescribePassedOver(const FM_ReadResult& result)
{
    const std::vector<FM_LineSpan>& spans = result.passedOver;
    const bool one = spans.size() == 1 && spans[0].first == spans[0].last;
    std::string lines = one ? "Line " : "Lines ";
    for (size_t i = 0; i < spans.size(); ++i) {
        if (i > 0)
            lines += i + 1 == spans.size() ? " and " : ", ";
        lines += LineNumbers(spans[i]);
    }
    const std::string them = one ? "it" : "them";
    return lines + " of the code " + (one ? "reads" : "read") + " as nothing: the plug-in passes over " + them +
           ", and the outline leaves " + them + " out.";
}

std::optional<FM_DocumentKind> FM_ReadOutlineOfAnyKind(FM_ComposerTreeView& outline, const char* text, size_t length)
{
    using Kind = FM_DocumentKind;
    for (Kind kind : {Kind::kMenuBar, Kind::kContextMenu, Kind::kPopupMenu}) {
        // A failed attempt leaves the outline alone, so the same one can serve for the next kind.
        // Passed-over text does not count as a failure here.
        if (FM_ReadOutline(outline, kind, text, length).code == 0)
            return kind;
    }
    return std::nullopt;
}

std::optional<std::string> FM_WhyCodeWouldNotOpen(std::optional<FM_DocumentKind> kind, const std::string& code)
{
    using Kind = FM_DocumentKind;
    if (code.size() > LFile::kMaxReadSize)
        return make_error_code(LFileError::kTooLarge).message();
    if (code.empty())
        return std::string("It is empty.");
    // Code of one kind reads as another kind's wrong kind; what no kind calls a wrong kind does
    // not begin as menu code at all.
    std::optional<int> errorLine;
    bool wrongKind = false;
    for (Kind tried : {Kind::kMenuBar, Kind::kContextMenu, Kind::kPopupMenu}) {
        // A given kind is the one kind tried; without it all three get their turn.
        if (kind && tried != *kind)
            continue;
        FM_ComposerTreeView scratch;
        const FM_ReadResult result = FM_ReadOutline(scratch, tried, code.data(), code.size());
        if (result.code == 0)
            return std::nullopt;
        wrongKind = wrongKind || result.wrongKind;
        // The first reader that accepts the kind of the code but stops in it supplies the line.
        if (!result.wrongKind && !errorLine)
            errorLine = result.line;
    }
    if (!errorLine || (!kind && !wrongKind))
        return std::string("It holds no menu code.");
    return "Syntax incorrect in line " + std::to_string(*errorLine) + ".";
}

namespace {

std::optional<std::string> WriteOutline(FM_ComposerTreeView& outline, FM_DocumentKind kind, bool calcForm,
                                        TableIndexT* refused)
{
    // Owned from here on, so each early return below disposes of the builder.
    std::unique_ptr<tag_opaque_mbuilder, void (*)(tag_opaque_mbuilder*)> builder(CreateWriter(kind, calcForm),
                                                                                 &mbuilder_dispose_builder);
    if (builder == nullptr)
        return std::nullopt;
    FM_ComposerMenuBarData bar;
    WriteState state{builder.get(), true, 0};
    // The bar is not a row of the outline: its header and footer enclose the rows. When one of
    // them fails, no row is to blame and the refused row stays 0.
    if (kind == FM_DocumentKind::kMenuBar)
        state.ok = bar.BuildSyntaxHeader(builder.get());
    // Parent 0 stands for the top level; WriteRow goes deeper from there.
    FM_TreeViewIterator(&outline, 0, &WriteRow, &state).Iterate();
    *refused = state.refused;
    if (kind == FM_DocumentKind::kMenuBar)
        state.ok = state.ok && bar.BuildSyntaxFooter(builder.get());
    long length = 0;
    if (!state.ok || !mbuilder_get_syntax_length(builder.get(), &length) || length < 0)
        return std::nullopt;
    std::string text(size_t(length), '\0');
    if (length > 0 && !mbuilder_get_syntax(builder.get(), text.data()))
        return std::nullopt;
    if (calcForm)
        return WithUtf8Pilcrows(text);
    return text;  // moved, not copied: a long text is not copied once more
}

// The captions from the top menu down to the row.
std::string PathOf(FM_ComposerTreeView& outline, TableIndexT row)
{
    std::string path;
    // Climbs from the row to the top level, whose parent is 0, putting each caption in front of
    // the path so far.
    for (TableIndexT at = row; at != 0; at = outline.GetParentIndex(at)) {
        const FM_ComposerItemData* data = outline.GetRowData(at);
        const std::string name = data != nullptr ? data->GetName() : std::string();
        // An empty path takes no separator, so a row without a caption below "Orders" gives just
        // "Orders".
        path = path.empty() ? name : name + " > " + path;
    }
    return path;
}

// Why the writer refused the row, which holds texts it can write.
std::string WhyTheWriterRefuses(FM_ComposerItemData& data)
{
    const char* name = nullptr;
    if (const auto* menu = dynamic_cast<const FM_ComposerMenuData*>(&data)) {
        // A menu with host id 0 is not looked up at all. In both lookups the name is a place for
        // the answer and just the success matters.
        if (menu->GetHostMenuID() != 0 && !TRGetFMMenuName(menu->GetHostMenuID(), &name))
            return "It stands for no FileMaker menu.";
    } else if (const auto* item = dynamic_cast<const FM_ComposerMenuItemData*>(&data);
               item != nullptr && item->GetItemKind() == mb_item_kind_menuitem &&
               !TRGetFMMenuItemName(item->GetHostCommandID(), &name)) {
        return "It stands for no FileMaker command.";
    }
    return "Menu code can not say what it holds.";
}

}  // namespace

std::optional<std::string> FM_WriteOutline(FM_ComposerTreeView& outline, FM_DocumentKind kind, bool calcForm)
{
    TableIndexT refused = 0;
    return WriteOutline(outline, kind, calcForm, &refused);
}

std::string FM_UnwritableRow::Message() const
{
    // The path stays empty when the failure belongs to no row.
    if (path.empty())
        return "A row of the menu can not be written as menu code.";
    return "A row of the menu can not be written as menu code: " + path + ".";
}

std::optional<FM_UnwritableRow> FM_FindUnwritableRow(FM_ComposerTreeView& outline, FM_DocumentKind kind)
{
    TableIndexT refused = 0;
    // Writes the whole outline and drops the text, so that the row found is the one that really
    // stops FM_WriteOutline.
    if (WriteOutline(outline, kind, false, &refused))
        return std::nullopt;
    FM_UnwritableRow unwritable;
    unwritable.row = refused;
    FM_ComposerItemData* data = refused != 0 ? outline.GetRowData(refused) : nullptr;
    if (data == nullptr) {
        unwritable.why = "Menu code can not say what the menu holds.";
        return unwritable;
    }
    unwritable.path = PathOf(outline, refused);
    // A text fault goes before the writer's reasons, as WriteRow tests the texts first.
    unwritable.why = FM_WhyRowTextsCannotBeWritten(*data).value_or(WhyTheWriterRefuses(*data));
    return unwritable;
}
