/*
 * Forwards window operations to the registered window implementation after checking the handle.
 * FromWindowRef and GetFront are static and need no handle, so a walk can start from them; GetNext
 * then moves on until a null handle ends it. FirstOfDatabase and NextOfDatabase use that walk to
 * pick out the windows of one database.
 */
#include "HandleCheck.h"
#include "fmx/FmClassImp.h"

namespace fmx {

namespace {
FmWindowImp& Imp() { return ImplementationOf<FmWindowImp>(); }
}  // namespace

void FmWindow::CheckHandle() const { CheckHostObject(fWindow); }

FmWindow::FmWindow(const FmSession& session, const char* name, size_t length)
    : FmWindow(session.FindWindow(name, length))
{
}

FmWindow FmWindow::FromWindowRef(void* platformWindow) { return Imp().FromWindowRef(platformWindow); }

FmWindow FmWindow::GetFront() { return Imp().GetFront(); }

FmWindow FmWindow::FirstOfDatabase(const FmDatabase& database)
{
    FmWindow w = GetFront();
    // Null is tested first because GetDatabase throws on a null handle. If no window belongs to
    // the database, the walk ends on the null handle, and that is returned.
    while (!w.IsNull() && w.GetDatabase() != database)
        w = w.GetNext();
    return w;
}

FmWindow FmWindow::NextOfDatabase(const FmDatabase& database, const FmWindow& window)
{
    // The search starts behind the given window, so passing in the last result moves forward. A
    // null window throws here.
    FmWindow w = window.GetNext();
    while (!w.IsNull() && w.GetDatabase() != database)
        w = w.GetNext();
    return w;
}

FmWindow FmWindow::GetNext() const
{
    CheckHandle();
    return Imp().GetNext(*this);
}

bool FmWindow::GetName(kstd::basic_buffer<char>& out) const
{
    CheckHandle();
    return Imp().GetName(*this, out);
}

int FmWindow::GetState() const
{
    CheckHandle();
    return Imp().GetState(*this);
}

int FmWindow::GetMode() const
{
    CheckHandle();
    return Imp().GetMode(*this);
}

void* FmWindow::GetWindowRef() const
{
    CheckHandle();
    return Imp().GetWindowRef(*this);
}

FmDatabase FmWindow::GetDatabase() const
{
    CheckHandle();
    return Imp().GetDatabase(*this);
}

FmLayout FmWindow::GetLayout() const
{
    CheckHandle();
    return Imp().GetLayout(*this);
}

bool FmWindow::IsStatusAreaVisible() const
{
    CheckHandle();
    return Imp().IsStatusAreaVisible(*this);
}

bool FmWindow::IsFormattingBarVisible() const
{
    CheckHandle();
    return Imp().IsFormattingBarVisible(*this);
}

void FmWindow::SetSecure(bool secure) const
{
    CheckHandle();
    Imp().SetSecure(*this, secure);
}

}  // namespace fmx
