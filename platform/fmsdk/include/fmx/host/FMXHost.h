// The host's side of the SDK: the layout of an expression environment and the hooks through which
// the host that owns the flat functions evaluates calculations and keeps registered functions.
#pragma once

#include <string>

#include "fmx/FMXBase.h"

namespace fmx::host {

// An expression environment. Its first word is the host's file-user object of the database the
// calculation runs in (a 4-byte host word); the context is the host's own.
struct ExprEnvRecord {
    uint32_t fileUser = 0;
    uint32_t reserved = 0;
    void* context = nullptr;
};

inline ExprEnvRecord& Record(ExprEnv& env) { return *reinterpret_cast<ExprEnvRecord*>(&env); }
inline const ExprEnvRecord& Record(const ExprEnv& env) { return *reinterpret_cast<const ExprEnvRecord*>(&env); }

// Host error codes the SDK itself answers.
enum : errcode {
    kErrNone = 0,
    kErrUnavailable = 3,   // no host is attached to the SDK
    kErrInvalidArgs = 102, // a registration with missing or inconsistent arguments
};

// What the host offers the SDK; the SDK forwards the expression-environment calls to it.
class ExprEnvHost {
public:
    virtual ~ExprEnvHost() = default;
    virtual errcode RegisterFunction(uint32_t pluginId, int16_t functionId, const std::u16string& name,
                                     const std::u16string& prototype, int16_t minArgs, int16_t maxArgs,
                                     uint32_t flags, ExtPluginType callback) = 0;
    virtual errcode UnregisterFunction(uint32_t pluginId, int16_t functionId) = 0;
    virtual errcode Evaluate(const ExprEnvRecord& env, const std::u16string& expression, Data& result) = 0;
};

// Attaches the host (null detaches it).
FMX_API void SetExprEnvHost(ExprEnvHost* host);

// Reads a text's 16-bit units (for the host's own use).
FMX_API std::u16string Units(const Text& text);

}  // namespace fmx::host
