// One external function of the plug-in: its name and prototype for the host, its parameter
// bounds and flags, and the member of the plug-in class that runs it.
#pragma once

#include <cstdint>
#include <string>

#include "fmx/FMXBase.h"

namespace __Corvid__ {

class PlugIn;

// An external function's member: int16 (function id, environment, parameters, result).
typedef int16_t (PlugIn::*RequestMember)(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params,
                                         fmx::Data& result);

// Bytes (NUL-terminated, host encoding selector) to UTF-16 through a host text.
void ConvertToUnicode(std::u16string& out, const char* bytes, int32_t encoding);

class RqstHandler {
public:
    enum : uint16_t { kNoMaximum = 0xFFFF };

    // A function described by one record, for tables of functions: texts as bytes in the host's
    // encoding, or already in UTF-16.
    template <class Char>
    struct BasicDescriptor {
        RequestMember handler;
        const Char* name;
        const Char* prototype;
        uint16_t minArgs;
        uint16_t maxArgs;
        uint32_t flags;
    };
    using Descriptor = BasicDescriptor<char>;
    using WideDescriptor = BasicDescriptor<char16_t>;

    // A null member, name or prototype throws Error {1, -1000}.
    RqstHandler(RequestMember handler, const char* name, const char* prototype, uint16_t minArgs, uint16_t maxArgs,
                uint32_t flags);
    // For members of a class derived from PlugIn.
    template <class P>
    RqstHandler(int16_t (P::*handler)(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&),
                const char* name, const char* prototype, uint16_t minArgs, uint16_t maxArgs, uint32_t flags)
        : RqstHandler(static_cast<RequestMember>(handler), name, prototype, minArgs, maxArgs, flags)
    {
    }
    // A null member, name or prototype throws Error {1, -1000}, as above.
    explicit RqstHandler(const Descriptor& descriptor);
    explicit RqstHandler(const WideDescriptor& descriptor);
    virtual ~RqstHandler() = default;

    // Runs the member on the current plug-in.
    virtual int16_t Invoke(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result);
    void Init(const char* name, const char* prototype, uint16_t minArgs, uint16_t maxArgs, uint32_t flags);

    const std::u16string& Name() const { return name_; }
    const std::u16string& Prototype() const { return prototype_; }
    uint16_t MinArgs() const { return minArgs_; }
    uint16_t MaxArgs() const { return maxArgs_; }
    // The maximum as the host takes it: -1 for no maximum.
    int16_t HostMaxArgs() const { return maxArgs_ == kNoMaximum ? int16_t(-1) : int16_t(maxArgs_); }
    uint32_t Flags() const { return flags_; }

private:
    std::u16string name_;
    std::u16string prototype_;
    uint16_t minArgs_ = 0;
    uint16_t maxArgs_ = 0;
    uint32_t flags_ = 0;
    RequestMember handler_;
};

}  // namespace __Corvid__
