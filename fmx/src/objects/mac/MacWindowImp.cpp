/*
 * Answers questions about a database window by treating the handle as a Carbon WindowRef. Window
 * order and state use that ref directly; title, mode, database, layout and the two bars come from
 * the model that GetWindowModel reads from the window. Handles are built without a check except in
 * FromWindowRef, which takes a pointer from its caller.
 */
#include "MacImps.h"
#include "WindowUtils.h"
#include "fmx/AppShim.h"

namespace fmx::mac {

namespace {
WindowRef RefOf(const FmWindow& window) { return static_cast<WindowRef>(window.Get()); }
FmWindow Handle(WindowRef w) { return FmWindow(DbWindow{w}); }
}  // namespace

// The model pointer is kept in the window's reference constant, so it is only read here, not
// owned.
const void* MacWindowImp::GetWindowModel(const FmWindow& window)
{
    return reinterpret_cast<const void*>(GetWRefCon(RefOf(window)));
}

FmWindow MacWindowImp::GetFront() { return Handle(GetFrontWindowRef()); }

FmWindow MacWindowImp::FromWindowRef(void* platformWindow)
{
    auto w = static_cast<WindowRef>(platformWindow);
    // The pointer is checked before FindWindowRef sees it; null or an invalid window gives a null
    // handle.
    if (!w || !IsValidWindowPtr(w))
        return FmWindow();
    return Handle(FindWindowRef(w));
}

FmWindow MacWindowImp::GetNext(const FmWindow& window) { return Handle(GetNextWindowRef(RefOf(window))); }

bool MacWindowImp::GetName(const FmWindow& window, kstd::basic_buffer<char>& out)
{
    return hosttext::GetUTF8(GetModelTitle(GetWindowModel(window)), out);
}

int MacWindowImp::GetState(const FmWindow& window) { return GetWindowRefState(RefOf(window)); }

int MacWindowImp::GetMode(const FmWindow& window) { return GetModelMode(GetWindowModel(window)); }

// The handle holds the WindowRef itself, so GetWindowRefIdentity has nothing to do.
void* MacWindowImp::GetWindowRef(const FmWindow& window) { return RefOf(window); }

FmDatabase MacWindowImp::GetDatabase(const FmWindow& window)
{
    return FmDatabase(Database{GetModelDatabase(GetWindowModel(window))});
}

FmLayout MacWindowImp::GetLayout(const FmWindow& window)
{
    const void* layout = GetModelLayout(GetWindowModel(window));
    // Catalog and key are read out of the layout object itself, so a model without a layout must
    // leave first.
    if (!layout)
        return FmLayout();
    DbLayout value;
    value.catalog = fields::LayoutCatalog(layout);
    value.key = HostKey(fields::ObjectKey(layout));
    return FmLayout(value);
}

bool MacWindowImp::IsStatusAreaVisible(const FmWindow& window) { return GetModelStatusArea(GetWindowModel(window)); }

bool MacWindowImp::IsFormattingBarVisible(const FmWindow& window)
{
    return GetModelFormattingBar(GetWindowModel(window));
}

// SecureWindowRef is SecureHostWindow over the window's ref.
void MacWindowImp::SetSecure(const FmWindow& window, bool secure) { SecureHostWindow(RefOf(window), secure); }

}  // namespace fmx::mac
