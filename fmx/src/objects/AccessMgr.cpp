/*
 * Keeps one implementation object per class id, and a finder that resolves functions, member
 * functions and data symbols by library and name. CreateInstance constructs the registry and then
 * has the platform code fill it through Register; after that, the handle classes reach their
 * objects through GetImplementation. The registry owns these objects and deletes them when it
 * goes.
 */
#include "fmx/AccessMgr.h"

#include <memory>
#include <stdexcept>

namespace fmx {

// A marker address, not text: it may be compared but must not be read as a name.
const char* const kHostCallbackLibrary = reinterpret_cast<const char*>(intptr_t(-1));

AccessMgr& AccessMgr::CreateInstance(const ExternCallBlock& block, const BoundHost& host)
{
    AccessMgr& registry = Construct(block, host);
    registry.RegisterImplementations();
    return registry;
}

AccessMgr::AccessMgr(const ExternCallBlock& block, const BoundHost& host) : fFinder(block), fHost(host) {}

AccessMgr::~AccessMgr()
{
    // Handles keep the implementation pointers in statics: they must not outlive their objects.
    ForgetImplementations();
    for (auto it = fImplementations.begin(); it != fImplementations.end();) {
        delete it->second;
        it = fImplementations.erase(it);
    }
}

void AccessMgr::RegisterImplementations()
{
    try {
        RegisterPlatformImplementations(*this);
    } catch (...) {
        // A half-filled registry must not stay behind as the instance, so it is destroyed before
        // the error goes on.
        DestroyInstance();
        throw;
    }
}

void AccessMgr::Register(int32_t classId, FmClassImpBase* implementation)
{
    std::unique_ptr<FmClassImpBase> owned(implementation);
    // The first registration of an id wins. A duplicate is not inserted and owned deletes it, as
    // it also does when emplace throws.
    if (fImplementations.emplace(classId, owned.get()).second)
        owned.release();
}

FmClassImpBase* AccessMgr::GetImplementation(int32_t classId) const
{
    auto it = fImplementations.find(classId);
    if (it == fImplementations.end())
        throw std::invalid_argument("invalid implementation class id");
    return it->second;
}

void* AccessMgr::GetFunction(const char* library, const char* symbolOrIndex)
{
    return fFinder.FindFunction(library, symbolOrIndex);
}

MemberFunctionPtr AccessMgr::GetMemberFunction(const char* library, const char* symbol)
{
    MemberFunctionPtr member = fFinder.FindMemberFunction(library, symbol);
    // GetFunction hands on the finder's result untested; here a null is an error.
    if (!member)
        throw std::runtime_error("member function is not found");
    return member;
}

void* AccessMgr::GetDataSymbol(const char* library, const char* symbol)
{
    void* datum = fFinder.FindDataSymbol(library, symbol);
    if (!datum)
        throw std::runtime_error("data symbol is not found");
    return datum;
}

void* AccessMgr::FindLibrary(const char* library) noexcept
{
    try {
        return fFinder.FindLibrary(library);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace fmx
