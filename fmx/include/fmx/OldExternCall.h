// An old host's external-function call: one parameter text in a host handle, split at '|' into
// the parameter vector of the registered callback, and a result handle that receives the result
// text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fmx/FMX.h"
#include "fmx/HostCallbacks.h"

namespace fm6 {

// A host data value bound to a handle of text bytes (host encoding).
class HandleData {
public:
    // Reads the handle's bytes into the value; a memory error throws std::bad_alloc.
    explicit HandleData(fmx::HostHandle handle);
    HandleData(const HandleData&) = delete;
    HandleData& operator=(const HandleData&) = delete;

    fmx::Data& Value() { return *data_; }
    // Writes the value's text back into the handle, NUL-terminated and sized to it; throws on failure.
    void WriteBack();

private:
    fmx::HostHandle handle_;
    fmx::DataAutoPtr data_;
};

// Turns a parameter text into parameters.
class ParamBuilder {
public:
    virtual ~ParamBuilder() = default;
    virtual bool AddParam(const char* bytes, size_t length) = 0;
    virtual bool Finish(bool ok) = 0;

    // Splits the handle's bytes and finishes; false for a missing or unlockable handle.
    bool Build(fmx::HostHandle handle);
    // Every '|' ends a parameter; the rest after the last one is the last (possibly empty)
    // parameter; an empty text is one empty parameter.
    bool SplitParams(const char* bytes, size_t length);
};

class ExternCall {
public:
    // Binds both handles and builds the parameter vector within the bounds; throws
    // std::runtime_error when the parameters do not fit them.
    ExternCall(fmx::ExtPluginType callback, int16_t id, int16_t minArgs, int16_t maxArgs, fmx::HostHandle parameter,
               fmx::HostHandle result);
    int16_t Call();
    // Writes the result (and the parameter) back into their handles; throws on failure.
    void WriteBack();

    class ArgVectBuilder : public ParamBuilder {
    public:
        ArgVectBuilder(fmx::DataVect& params, int16_t minArgs, int16_t maxArgs)
            : params_(params), minArgs_(minArgs), maxArgs_(maxArgs)
        {
        }
        bool AddParam(const char* bytes, size_t length) override;
        bool Finish(bool ok) override;

    private:
        fmx::DataVect& params_;
        int16_t minArgs_;
        int16_t maxArgs_;
    };

private:
    fmx::ExtPluginType callback_;
    int16_t id_;
    HandleData parameter_;
    fmx::DataVectAutoPtr params_;
    HandleData result_;
};

}  // namespace fm6
