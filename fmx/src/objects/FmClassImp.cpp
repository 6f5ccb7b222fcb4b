/*
 * Gives the handle classes their implementation objects, and memory for arrays. ImplementationOf
 * asks the registry at the first use of a class, keeps the pointer in a static cell and casts it
 * to the type asked for. ForgetImplementations must run before the objects are deleted, or the
 * cells would dangle.
 */
#include "fmx/FmClassImp.h"

#include <cstdlib>

#include "fmx/AccessMgr.h"
#include "fmx/Allocator.h"

namespace fmx {

void* FmClassImpBase::AllocArray(size_t size) { return MemAlloc(size); }

void FmClassImpBase::FreeArray(void* block) { MemFree(block); }

namespace {
// One cell per class id; filled at the first use, emptied when the registry goes.
FmClassImpBase* sImplementations[5] = {};
}  // namespace

template <class Imp>
Imp& ImplementationOf()
{
    // The class id is the index itself, so it must stay within 0 to 4.
    FmClassImpBase*& cell = sImplementations[Imp::kClassId];
    if (!cell)
        cell = AccessMgr::GetInstance().GetImplementation(Imp::kClassId);
    return static_cast<Imp&>(*cell);
}

// The template's body is only in this source file, so a further class needs its own line here to
// link elsewhere.
template FmSessionImp& ImplementationOf<FmSessionImp>();
template FmDatabaseImp& ImplementationOf<FmDatabaseImp>();
template FmWindowImp& ImplementationOf<FmWindowImp>();
template FmLayoutImp& ImplementationOf<FmLayoutImp>();
template FmScriptImp& ImplementationOf<FmScriptImp>();

void ForgetImplementations() noexcept
{
    for (FmClassImpBase*& cell : sImplementations)
        cell = nullptr;
    FmSession::ForgetCurrent();
}

}  // namespace fmx
