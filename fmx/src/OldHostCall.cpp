/*
 * Answers a host call made through an old function index. HandleOldExternCall maps the index to a
 * registered function, runs it through fm6::ExternCall and leaves the answer in the result handle.
 * It returns true only when the index is not mapped; otherwise it returns false, and a failure
 * shows as "?" in the result. If host and plug-in encodings differ, the function's flags decide
 * whether the parameter is converted beforehand and the result afterwards.
 */
#include <cstring>

#include "fmx/OldExternCall.h"
#include "fmx/Plugin.h"
#include "fmx/TextMgr.h"

namespace fmx {

namespace {

// The one-character result of a failed call; nothing when the host cannot size the handle.
void AnswerQuestionMark(HostHandle result)
{
    if (!result)
        return;
    HostSetHandleSize(result, 1);
    if (HostMemError() != 0)
        return;
    HostLockHandle(result);
    (*result)[0] = '?';
    HostUnlockHandle(result);
}

// A copy of the parameter handle converted from the host's encoding to ours; null on failure.
HostHandle ConvertedParameter(HostHandle parameter, int32_t from, int32_t to)
{
    if (!parameter || !*parameter)
        return nullptr;
    uint32_t size = HostGetHandleSize(parameter);
    // The conversion overwrites its input, so it works on a new handle and the host's own
    // parameter keeps its encoding.
    HostHandle copy = HostNewHandle(int32_t(size));
    if (!copy || HostMemError() != 0)
        return nullptr;
    HostLockHandle(copy);
    HostLockHandle(parameter);
    if (size)
        std::memcpy(*copy, *parameter, size);
    HostUnlockHandle(parameter);
    // The copy stays locked during the conversion because its raw pointer is in use; the parameter
    // is no longer needed by then.
    TextMgr::GetInstance().ConvertText(from, to, *copy, size);
    HostUnlockHandle(copy);
    return copy;
}

// Must run after WriteBack, because it converts in place and takes the length from the handle's
// current size.
void ConvertResult(HostHandle result, int32_t from, int32_t to)
{
    HostLockHandle(result);
    TextMgr::GetInstance().ConvertText(from, to, *result, HostGetHandleSize(result));
    HostUnlockHandle(result);
}

}  // namespace

bool Plugin::HandleOldExternCall(Plugin& plugin, ExternCallBlock& block)
{
    int16_t index;
    // Reads the first two bytes of param2 as they lie in memory, whatever type the field is
    // declared with.
    std::memcpy(&index, reinterpret_cast<const char*>(&block) + offsetof(ExternCallBlock, param2), sizeof index);
    auto mapped = plugin.oldIndex_.find(index);
    if (mapped == plugin.oldIndex_.end())
        return true;
    const int16_t id = mapped->second;
    HostHandle parameter = FromHostWord<char*>(block.param3);
    HostHandle result = FromHostWord<char*>(uint32_t(block.result));
    auto function = plugin.functions_.find(id);
    // The index is known but its function is no longer registered, so the call counts as handled
    // and answers "?".
    if (function == plugin.functions_.end()) {
        AnswerQuestionMark(result);
        return false;
    }
    // What the call needs, copied without allocating: the function may unregister itself.
    const ExtPluginType callback = function->second.callback;
    const int16_t minArgs = function->second.minArgs, maxArgs = function->second.maxArgs;
    const uint32_t flags = function->second.flags;
    const bool differ = plugin.hostEncoding_ != plugin.pluginEncoding_;

    HostHandle copy = nullptr;
    if (differ && (flags & kConvertParameterText)) {
        try {
            copy = ConvertedParameter(parameter, plugin.hostEncoding_, plugin.pluginEncoding_);
        } catch (...) {
            // An exception is treated like a null copy, so the function is never called with
            // unconverted text.
            copy = nullptr;
        }
        if (!copy) {
            AnswerQuestionMark(result);
            return false;
        }
        parameter = copy;
    }

    bool ok = false;
    // Exceptions from building the arguments, the function itself or writing back stop here and
    // turn into "?" instead of reaching the host.
    try {
        fm6::ExternCall call(callback, id, minArgs, maxArgs, parameter, result);
        int16_t status = call.Call();
        // Values are written back even for a nonzero status; the "?" below then replaces the
        // result.
        call.WriteBack();
        if (differ && (flags & kConvertResultText))
            ConvertResult(result, plugin.pluginEncoding_, plugin.hostEncoding_);
        ok = status == 0;
    } catch (...) {
        ok = false;
    }
    // Reached on success and failure alike. The parameter's write-back went into this copy, so the
    // host's own handle does not receive it.
    if (copy)
        HostDisposeHandle(copy);
    if (!ok)
        AnswerQuestionMark(result);
    return false;
}

}  // namespace fmx
