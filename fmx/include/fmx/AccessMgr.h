// The registry of the host object implementations (by class id) and owner of the symbol finder.
// One per plug-in, from the init call to shutdown.
#pragma once

#include <cstdint>
#include <map>

#include "fmx/ExternCallBlock.h"
#include "fmx/FmClassImp.h"
#include "fmx/PlatSymFinder.h"
#include "fmx/Singleton.h"

namespace fmx {

// The host the bindings are chosen for: its normalised interface version, its version digit and
// the plug-in's bundle (or module).
struct BoundHost {
    int16_t extnVersion = 0;
    uint8_t versionDigit = 0;
    void* bundle = nullptr;
};

class AccessMgr : public AbstractMgr<AccessMgr> {
public:
    // Builds the registry from the init call block and registers the platform's implementations;
    // the host is the one fmx::Plugin describes. A failure leaves no registry and passes the
    // exception on.
    static AccessMgr& CreateInstance(const ExternCallBlock& block);
    static AccessMgr& CreateInstance(const ExternCallBlock& block, const BoundHost& host);

    const BoundHost& Host() const { return fHost; }

    // Throws std::invalid_argument "invalid implementation class id" for an unregistered id.
    FmClassImpBase* GetImplementation(int32_t classId) const;

    // Binding entry points: a plain function (std::runtime_error "static function loading
    // failed"), a member function ("member function is not found") or a datum ("data symbol is not
    // found").
    void* GetFunction(const char* library, const char* symbolOrIndex);
    void* GetHostCallback(size_t index) { return GetFunction(kHostCallbackLibrary, reinterpret_cast<const char*>(index)); }
    MemberFunctionPtr GetMemberFunction(const char* library, const char* symbol);
    void* GetDataSymbol(const char* library, const char* symbol);
    // The host bundle of a library, or null; never throws.
    void* FindLibrary(const char* library) noexcept;

    PlatSymFinder& Finder() { return fFinder; }

    // Adds an implementation under its id; an id already present keeps its first object (the new
    // one is deleted).
    void Register(int32_t classId, FmClassImpBase* implementation);

    ~AccessMgr() override;

private:
    friend class Singleton<AccessMgr>;
    AccessMgr(const ExternCallBlock& block, const BoundHost& host);
    void RegisterImplementations();

    PlatSymFinder fFinder;
    BoundHost fHost;
    std::map<int32_t, FmClassImpBase*> fImplementations;
};

// Registers the platform's five implementations (ids 0 to 4, in that order).
void RegisterPlatformImplementations(AccessMgr& registry);

}  // namespace fmx
