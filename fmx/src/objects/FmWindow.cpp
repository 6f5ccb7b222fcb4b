#include "HandleCheck.h"
#include "fmx/FmClassImp.h"

namespace fmx {

namespace {
FmWindowImp& Imp() { return ImplementationOf<FmWindowImp>(); }
}  // namespace

void FmWindow::Check() const { CheckHostObject(fWindow); }

FmWindow::FmWindow(const FmSession& session, const char* name, size_t length)
    : FmWindow(session.FindWindow(name, length))
{
}

FmWindow FmWindow::FromWindowRef(void* platformWindow) { return Imp().FromWindowRef(platformWindow); }

FmWindow FmWindow::GetFront() { return Imp().GetFront(); }

FmWindow FmWindow::FirstOfDatabase(const FmDatabase& database)
{
    FmWindow w = GetFront();
    while (!w.IsNull() && w.GetDatabase() != database)
        w = w.GetNext();
    return w;
}

FmWindow FmWindow::NextOfDatabase(const FmDatabase& database, const FmWindow& window)
{
    FmWindow w = window.GetNext();
    while (!w.IsNull() && w.GetDatabase() != database)
        w = w.GetNext();
    return w;
}

FmWindow FmWindow::GetNext() const
{
    Check();
    return Imp().GetNext(*this);
}

bool FmWindow::GetName(kstd::basic_buffer<char>& out) const
{
    Check();
    return Imp().GetName(*this, out);
}

int FmWindow::GetState() const
{
    Check();
    return Imp().GetState(*this);
}

int FmWindow::GetMode() const
{
    Check();
    return Imp().GetMode(*this);
}

void* FmWindow::GetWindowRef() const
{
    Check();
    return Imp().GetWindowRef(*this);
}

FmDatabase FmWindow::GetDatabase() const
{
    Check();
    return Imp().GetDatabase(*this);
}

FmLayout FmWindow::GetLayout() const
{
    Check();
    return Imp().GetLayout(*this);
}

bool FmWindow::IsStatusAreaVisible() const
{
    Check();
    return Imp().IsStatusAreaVisible(*this);
}

bool FmWindow::IsFormattingBarVisible() const
{
    Check();
    return Imp().IsFormattingBarVisible(*this);
}

void FmWindow::SetSecure(bool secure) const
{
    Check();
    Imp().SetSecure(*this, secure);
}

}  // namespace fmx
