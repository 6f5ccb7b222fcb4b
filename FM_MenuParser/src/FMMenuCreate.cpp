/*
 * Entry points that turn menu code into a menu bar, context menu or pop-up menu through the
 * caller's callbacks. The plain functions forward to their passed-over variants with no report;
 * those wrap a parser call in a lambda and give it to RunParse together with the matching delete
 * callback. RunParse settles the outputs, the line number and any exception in one place, so the
 * three kinds behave alike.
 */
#include "FMMenuCreate.h"

#include "FMSyntaxParser.h"

namespace {

// Runs one parse and hands out its result; an exception inside becomes a callback failure and a
// result nobody asked for is given back to its delete member.
template <class Handle, class Parse>
int RunParse(Parse parse, void (*deleter)(Handle*), Handle** out, int* line)
{
    if (line != nullptr)
        *line = 0;
    if (out != nullptr)
        *out = nullptr;
    try {
        int parserLine = 0;
        Handle* handle = nullptr;
        int result = parse(&parserLine, &handle);
        // The parser always gets a local handle to fill, so the caller may pass a null out; the
        // finished object is then deleted here because nobody else would own it.
        if (out != nullptr)
            *out = handle;
        else if (handle != nullptr)
            deleter(handle);
        if (line != nullptr)
            *line = parserLine + 1;
        return result;
    } catch (...) {
        // Stops every C++ exception here, including a failed allocation, so callers only have to
        // check the result code.
        return mb_parse_callback_failed;
    }
}

}  // namespace

int mbar_create(const menu_callbacks_t* callbacks, const char* text, size_t length, e_platform_value_t platform,
                bool noScripts, tag_opaque_mbar** mbar, int* line)
{
    return mbar_create_with_passed_over(callbacks, text, length, platform, noScripts, mbar, line, nullptr);
}

int context_menu_create(const menu_callbacks_t* callbacks, const char* text, size_t length,
                        e_platform_value_t platform, tag_opaque_menu** menu, int* line)
{
    return context_menu_create_with_passed_over(callbacks, text, length, platform, menu, line, nullptr);
}

int popup_menu_create(const menu_callbacks_t* callbacks, const char* text, size_t length,
                      e_platform_value_t platform, tag_opaque_menu** menu, int* line)
{
    return popup_menu_create_with_passed_over(callbacks, text, length, platform, menu, line, nullptr);
}

int mbar_create_with_passed_over(const menu_callbacks_t* callbacks, const char* text, size_t length,
                                 e_platform_value_t platform, bool noScripts, tag_opaque_mbar** mbar, int* line,
                                 std::vector<FMPassedOverText>* passedOver)
{
    return RunParse<tag_opaque_mbar>(
        [&](int* parserLine, tag_opaque_mbar** out) {
            // A new parser for each call, since its cursor and platform-block state are not reset
            // between parses.
            FMSyntaxParser parser(text, length, platform, noScripts);
            parser.SetPassedOverReport(passedOver);
            return parser.ParseMenuBar(parserLine, callbacks, out);
        },
        callbacks != nullptr ? callbacks->mbar_delete_proc : nullptr, mbar, line);
}

int context_menu_create_with_passed_over(const menu_callbacks_t* callbacks, const char* text, size_t length,
                                         e_platform_value_t platform, tag_opaque_menu** menu, int* line,
                                         std::vector<FMPassedOverText>* passedOver)
{
    return RunParse<tag_opaque_menu>(
        [&](int* parserLine, tag_opaque_menu** out) {
            // Context menus take no noScripts argument; the parser is always given false, and the
            // pop-up variant does the same.
            FMSyntaxParser parser(text, length, platform, false);
            parser.SetPassedOverReport(passedOver);
            return parser.ParseContextMenu(parserLine, callbacks, out);
        },
        callbacks != nullptr ? callbacks->menu_delete_proc : nullptr, menu, line);
}

int popup_menu_create_with_passed_over(const menu_callbacks_t* callbacks, const char* text, size_t length,
                                       e_platform_value_t platform, tag_opaque_menu** menu, int* line,
                                       std::vector<FMPassedOverText>* passedOver)
{
    return RunParse<tag_opaque_menu>(
        [&](int* parserLine, tag_opaque_menu** out) {
            FMSyntaxParser parser(text, length, platform, false);
            parser.SetPassedOverReport(passedOver);
            // The lambda captures by reference, which is sound because RunParse calls it before
            // returning and does not keep it.
            return parser.ParsePopupMenu(parserLine, callbacks, out);
        },
        callbacks != nullptr ? callbacks->menu_delete_proc : nullptr, menu, line);
}
