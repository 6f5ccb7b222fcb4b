// A front window for the menu manager's tests: what a script's host would report.
#pragma once

#include <string>

#include "TRFrontWindow.h"
#include "fmx/FMX.h"

struct FakeFront : TRFrontWindow {
    bool window = true;
    bool documentWindow = true;
    std::string file = "Invoices";
    std::string layout = "List";
    int32_t mode = 1;
    bool readable = true;  // file, layout and mode can be read

    bool HasFrontWindow() override { return window; }
    bool HasDocumentWindow() override { return documentWindow; }
    bool FileName(std::string& out) override { return Read(file, out); }
    bool LayoutName(std::string& out) override { return Read(layout, out); }
    bool Mode(int32_t& out) override
    {
        if (!readable || !documentWindow)
            return false;
        out = mode;
        return true;
    }

private:
    bool Read(const std::string& value, std::string& out)
    {
        if (!readable || !documentWindow || value.empty())
            return false;
        out = value;
        return true;
    }
};

// The text of a host value.
inline std::string ResultText(const fmx::Data& data)
{
    const fmx::Text& text = data.GetAsText();
    std::string out(size_t(text.GetSize()) * 4 + 1, '\0');
    text.GetBytes(out.data(), uint32_t(out.size()), 0, fmx::kTextEnd, fmx::kEncoding_UTF8);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}
