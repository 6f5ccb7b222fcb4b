// The stack of host calls in progress: every host call and every external-function call pushes a
// record for its duration, so any code can ask what call it runs in.
#pragma once

#include <cstdint>

namespace fmx {
class ExprEnv;
}

namespace __Corvid__ {

struct HostCallRecord {
    enum Kind : uint32_t {
        kBase = 0,          // held by fmx::Plugin for its lifetime
        kHostCall = 1,      // a call through the entry; code = the call kind
        kExternalCall = 2,  // an external function; code = the function id
    };

    uint32_t kind = kBase;
    int16_t code = 0;
    const fmx::ExprEnv* environment = nullptr;  // kExternalCall only; null on the old-host path
    HostCallRecord* link = nullptr;             // the record that was innermost before

    // The innermost record, or null when no call is in progress.
    static HostCallRecord* Innermost() noexcept { return sInnermost; }
    // Makes this record the innermost one; Pop restores the one it replaced.
    void Push() noexcept
    {
        link = sInnermost;
        sInnermost = this;
    }
    void Pop() noexcept { sInnermost = link; }

private:
    static inline HostCallRecord* sInnermost = nullptr;
};

// Pushes a record for the lifetime of a scope; restores the previous one on every way out.
class HostCallScope {
public:
    HostCallScope(uint32_t kind, int16_t code, const fmx::ExprEnv* environment = nullptr) noexcept
    {
        record_.kind = kind;
        record_.code = code;
        record_.environment = environment;
        record_.Push();
    }
    ~HostCallScope() { record_.Pop(); }
    HostCallScope(const HostCallScope&) = delete;
    HostCallScope& operator=(const HostCallScope&) = delete;

private:
    HostCallRecord record_;
};

}  // namespace __Corvid__
