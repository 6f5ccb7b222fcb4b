/*
 * Forwards operations on layout and script handles to their registered implementations. The
 * catalog word in the handle's value is checked first, so a null handle throws before an
 * implementation is asked for. The constructors that take a name delegate to the database's
 * lookup, while the layout's key constructor searches an enumeration.
 */
#include "HandleCheck.h"
#include "fmx/EnumCallback.h"
#include "fmx/FmClassImp.h"

namespace fmx {

void FmLayout::CheckHandle() const { CheckHostObject(fValue.catalog); }

FmLayout::FmLayout(const FmDatabase& database, const char* name, size_t length)
    : FmLayout(database.FindLayout(name, length))
{
}

FmLayout::FmLayout(const FmDatabase& database, const HostKey& key)
{
    // The functor is built on fValue itself, so a match goes straight into this handle. The
    // enumeration's own result is not looked at.
    dblay::FindByKeyFunc find(fValue, key);
    database.EnumLayouts(EnumCallback<DbLayout>(find));
}

void FmLayout::GetName(kstd::basic_buffer<char>& out) const
{
    CheckHandle();
    ImplementationOf<FmLayoutImp>().GetName(*this, out);
}

bool FmLayout::IsVisible() const
{
    CheckHandle();
    return ImplementationOf<FmLayoutImp>().IsVisible(*this);
}

FmDatabase FmLayout::GetDatabase() const
{
    CheckHandle();
    return ImplementationOf<FmLayoutImp>().GetDatabase(*this);
}

void FmScript::CheckHandle() const { CheckHostObject(fValue.catalog); }

FmScript::FmScript(const FmDatabase& database, const char* name, size_t length)
    : FmScript(database.FindScript(name, length))
{
}

void FmScript::GetName(kstd::basic_buffer<char>& out) const
{
    CheckHandle();
    ImplementationOf<FmScriptImp>().GetName(*this, out);
}

FmDatabase FmScript::GetDatabase() const
{
    CheckHandle();
    return ImplementationOf<FmScriptImp>().GetDatabase(*this);
}

int FmScript::Perform(uint8_t control, const Data* parameter) const
{
    CheckHandle();
    return ImplementationOf<FmScriptImp>().Perform(*this, control, parameter);
}

}  // namespace fmx
