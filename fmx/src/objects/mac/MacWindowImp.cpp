#include "MacImps.h"
#include "WindowUtils.h"
#include "fmx/AppShim.h"

namespace fmx::mac {

namespace {
WindowRef RefOf(const FmWindow& window) { return static_cast<WindowRef>(window.Get()); }
const void* ModelOf(const FmWindow& window) { return reinterpret_cast<const void*>(GetWRefCon(RefOf(window))); }
FmWindow Handle(WindowRef w) { return FmWindow(DbWindow{w}); }
}  // namespace

FmWindow MacWindowImp::GetFront() { return Handle(GetFrontWindowRef()); }

FmWindow MacWindowImp::FromWindowRef(void* platformWindow)
{
    auto w = static_cast<WindowRef>(platformWindow);
    if (!w || !IsValidWindowPtr(w))
        return FmWindow();
    return Handle(FindWindowRef(w));
}

FmWindow MacWindowImp::GetNext(const FmWindow& window) { return Handle(GetNextWindowRef(RefOf(window))); }

bool MacWindowImp::GetName(const FmWindow& window, kstd::basic_buffer<char>& out)
{
    return hosttext::GetUTF8(fields::ModelTitle(ModelOf(window)), out);
}

int MacWindowImp::GetState(const FmWindow& window) { return GetWindowRefState(RefOf(window)); }

int MacWindowImp::GetMode(const FmWindow& window) { return fields::ModelMode(ModelOf(window)); }

void* MacWindowImp::GetWindowRef(const FmWindow& window) { return RefOf(window); }

FmDatabase MacWindowImp::GetDatabase(const FmWindow& window)
{
    return FmDatabase(Database{fields::ModelDatabase(ModelOf(window))});
}

FmLayout MacWindowImp::GetLayout(const FmWindow& window)
{
    const void* layout = fields::ModelLayout(ModelOf(window));
    if (!layout)
        return FmLayout();
    DbLayout value;
    value.catalog = fields::LayoutCatalog(layout);
    value.key = HostKey(fields::ObjectKey(layout));
    return FmLayout(value);
}

bool MacWindowImp::IsStatusAreaVisible(const FmWindow& window) { return fields::ModelStatusArea(ModelOf(window)); }

bool MacWindowImp::IsFormattingBarVisible(const FmWindow& window)
{
    return fields::ModelFormattingBar(ModelOf(window));
}

void MacWindowImp::SetSecure(const FmWindow& window, bool secure) { SecureHostWindow(RefOf(window), secure); }

}  // namespace fmx::mac
