/*
 * Adapts a call that passes raw host handles to a function that takes a vector of data values.
 * ExternCall wraps both handles, splits the parameter into arguments through its builder, runs the
 * callback on them and then writes the values back into the handles. Handle bytes are touched only
 * while the handle is locked, and sizes are changed only outside those locks. Construction reports
 * failure by exceptions, so Call and WriteBack work on complete arguments.
 */
#include "fmx/OldExternCall.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace fm6 {

namespace {

// Locks a handle for a scope.
class Locked {
public:
    explicit Locked(fmx::HostHandle handle) : handle_(handle)
    {
        // If the lock fails, the constructor throws and the destructor does not run, so no unlock
        // follows a failed lock.
        fmx::HostLockHandle(handle);
        if (fmx::HostMemError() != 0)
            throw std::bad_alloc();
    }
    ~Locked() { fmx::HostUnlockHandle(handle_); }

private:
    fmx::HostHandle handle_;
};

void SetHandleSize(fmx::HostHandle handle, size_t size)
{
    fmx::HostSetHandleSize(handle, int32_t(size));
    if (fmx::HostMemError() != 0)
        throw std::bad_alloc();
}

}  // namespace

// A null or empty handle and a failed lock give false before anything is split.
bool ParamBuilder::Build(fmx::HostHandle handle)
{
    if (!handle || !*handle)
        return false;
    fmx::HostLockHandle(handle);
    if (fmx::HostMemError() != 0)
        return false;
    bool split = false;
    try {
        split = SplitParams(*handle, fmx::HostGetHandleSize(handle));
    } catch (...) {
        // The lock is released by hand here because the exception would otherwise leave the handle
        // locked.
        fmx::HostUnlockHandle(handle);
        throw;
    }
    // Finish also runs after a failed split, so that the builder can drop the arguments it has
    // already collected.
    bool finished = Finish(split);
    fmx::HostUnlockHandle(handle);
    return split && finished;
}

HandleData::HandleData(fmx::HostHandle handle) : handle_(handle)
{
    if (!handle)
        throw std::invalid_argument("missing host handle");
    fmx::TextAutoPtr text;
    {
        Locked lock(handle);
        uint32_t size = fmx::HostGetHandleSize(handle);
        // An empty handle skips the assignment and leaves the text empty.
        if (size)
            text->AssignWithLength(*handle, size, fmx::kEncoding_Native);
    }
    fmx::LocaleAutoPtr locale(fmx::kLocale_System);
    data_->SetAsText(*text, *locale);
}

void HandleData::WriteBack()
{
    const fmx::Text& text = data_->GetAsText();
    // The encoded length is not known yet, so the handle is first made large and trimmed later: 10
    // characters reserve 62 bytes.
    size_t capacity = size_t(text.GetSize()) * 6 + 2;
    SetHandleSize(handle_, capacity);
    size_t length = 0;
    {
        Locked lock(handle_);
        text.GetBytes(*handle_, uint32_t(capacity), 0, fmx::kTextEnd, fmx::kEncoding_Native);
        // The length ends at the first zero byte, and the handle keeps no terminator after the
        // final resize.
        length = std::strlen(*handle_);
    }
    SetHandleSize(handle_, length);
}

bool ExternCall::ArgVectBuilder::AddParam(const char* bytes, size_t length)
{
    try {
        fmx::TextAutoPtr text;
        text->AssignWithLength(bytes, uint32_t(length), fmx::kEncoding_Native);
        fmx::LocaleAutoPtr locale(fmx::kLocale_System);
        fmx::DataAutoPtr value;
        value->SetAsText(*text, *locale);
        params_.PushBack(*value);
    } catch (...) {
        return false;
    }
    return true;
}

// Checks the argument count against the limits and empties the vector if it does not fit. A
// maximum of 0 accepts no arguments, -1 sets no upper limit, and a negative minimum is refused.
// With limits 1 and 3, four arguments fail.
bool ExternCall::ArgVectBuilder::Finish(bool ok)
{
    const uint32_t n = params_.Size();
    bool fits = ok;
    if (fits) {
        if (maxArgs_ == 0)
            fits = n == 0;
        else if (minArgs_ < 0 || n < uint32_t(minArgs_))
            fits = false;
        else
            fits = maxArgs_ == -1 || n <= uint32_t(maxArgs_);
    }
    if (!fits)
        params_.Clear();
    return fits;
}

ExternCall::ExternCall(fmx::ExtPluginType callback, int16_t id, int16_t minArgs, int16_t maxArgs,
                       fmx::HostHandle parameter, fmx::HostHandle result)
    : callback_(callback), id_(id), parameter_(parameter), result_(result)
{
    // The function starts with an empty result, not with what the host left in the handle.
    result_.Value().Clear();
    // Splitting is skipped here because even an empty parameter yields one empty argument, which
    // Finish would refuse for a maximum of 0.
    if (maxArgs == 0)
        return;
    ArgVectBuilder builder(*params_, minArgs, maxArgs);
    if (!builder.Build(parameter))
        throw std::runtime_error("argument vector construcion failed");
}

int16_t ExternCall::Call() { return callback_(id_, nullptr, *params_, result_.Value()); }

void ExternCall::WriteBack()
{
    result_.WriteBack();
    parameter_.WriteBack();
}

}  // namespace fm6
