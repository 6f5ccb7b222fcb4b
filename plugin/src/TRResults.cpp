/*
 * Writes UTF-8 text, status texts and syntax errors into a calculation result, using the system
 * locale.
 */
#include "TRResults.h"

#include "TRStatus.h"
#include "fmx/FMX.h"

void SetResultUtf8(fmx::Data& result, const std::string& text)
{
    fmx::TextAutoPtr t;
    t->AssignWithLength(text.data(), uint32_t(text.size()), fmx::kEncoding_UTF8);
    fmx::LocaleAutoPtr locale(fmx::kLocale_System);
    result.SetAsText(*t, *locale);
}

// A code that has no text leaves the result as it was.
void SetResultText(fmx::Data& result, int32_t code)
{
    std::string text;
    if (TRFormatStatus(code, text))
        SetResultUtf8(result, text);
}

void SetSyntaxErrorResult(fmx::Data& result, int32_t line)
{
    SetResultUtf8(result, TRFormatSyntaxError(line));
}
