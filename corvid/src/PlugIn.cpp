/*
 * Carries host calls to the plug-in object and its handlers. ExternCall creates the object when
 * there is none, sends the message down the responder chain, runs deferred tasks, and destroys the
 * object at shutdown or after a refused init. CallRequest is the entry the host gets for
 * registered functions and uses the same chain. Handlers sit in two maps owned by the object, and
 * initialized_ decides whether adding or removing a request handler also involves the host.
 * Exceptions from handlers are caught at both entries.
 */
#include "corvid/PlugIn.h"

#include <kstd/mutex.h>

#include <cstring>
#include <vector>

#include "corvid/DateTimeMgr.h"
#include "corvid/DeferredTaskMgr.h"
#include "corvid/Error.h"
#include "corvid/HostCallRecord.h"
#include "corvid/NotificationMgr.h"
#include "corvid/Singleton.h"
#include "corvid/TimedTaskMgr.h"
#include "fmx/FMX.h"
#include "fmx/Plugin.h"
#include "fmx/ResourceFile.h"

namespace __Corvid__ {

namespace {

using GlobalMutex = Singleton<kstd::mutex>;

// The framework singletons live exactly as long as the plug-in object.
void CreateFrameworkSingletons()
{
    // A step that throws undoes those before it in reverse and passes the exception on: if
    // TimedTaskMgr::Create fails, GlobalMutex, DateTimeMgr and DeferredTaskMgr are destroyed in
    // that order.
    DeferredTaskMgr::Create();
    try {
        DateTimeMgr::Create();
        try {
            GlobalMutex::Create();
            try {
                TimedTaskMgr::Create();
                try {
                    // Comes after TimedTaskMgr because its constructor already adds a timed task.
                    NotificationMgr::Create();
                } catch (...) {
                    TimedTaskMgr::Destroy();
                    throw;
                }
            } catch (...) {
                GlobalMutex::Destroy();
                throw;
            }
        } catch (...) {
            DateTimeMgr::Destroy();
            throw;
        }
    } catch (...) {
        DeferredTaskMgr::Destroy();
        throw;
    }
}

void DestroyFrameworkSingletons() noexcept
{
    // Reverse order of creation: this destructor may still reset its timed task, so TimedTaskMgr
    // must outlive it.
    NotificationMgr::Destroy();
    TimedTaskMgr::Destroy();
    GlobalMutex::Destroy();
    DateTimeMgr::Destroy();
    DeferredTaskMgr::Destroy();
}

void RunDeferredTasks(uint8_t kind)
{
    // CallRequest does not check for a plug-in object, so the manager may be absent here.
    if (DeferredTaskMgr::Exists())
        DeferredTaskMgr::GetInstance().Run(kind);
}

// Folds ASCII letters only. The loop stops at the shorter string's end, and the last test compares
// what is left: "Version" against "Versions" ends at 0 against 's' and is unequal.
bool EqualIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
        if (x != y)
            return false;
    }
    return *a == *b;
}

Responder* ChainHead()
{
    Responder** cell = PlugIn::ChainCell();
    return cell ? *cell : nullptr;
}

}  // namespace

void MessageHandler::Call(fmx::ExternCallBlock& message) const
{
    // A member handler takes precedence over a plain function, and does nothing while there is no
    // current plug-in.
    if (member_) {
        if (PlugIn* plugin = PlugIn::Current())
            (plugin->*member_)(message);
    } else if (function_) {
        function_(message);
    }
}

void SetInitCallResult(fmx::ExternCallBlock& message, int32_t value)
{
    if (message.whichCall != fmx::kCallInit)
        throw Error(Error::kKindFramework, Error::kNotInitCall);
    message.result = value;
}

// When CreateFrameworkSingletons throws, the destructor body does not run, which is why that
// function must undo its own steps.
PlugIn::PlugIn() : Responder(sChainCell, 0) { CreateFrameworkSingletons(); }

PlugIn::~PlugIn()
{
    // Handlers go first, so that their destructors can still use the singletons.
    messages_.clear();
    requests_.clear();
    DestroyFrameworkSingletons();
}

Responder** PlugIn::CreateChainCell()
{
    if (!sChainCell)
        sChainCell = new Responder*(nullptr);
    return sChainCell;
}

void PlugIn::DestroyAll() noexcept
{
    if (Responder** cell = sChainCell) {
        // The head is read afresh each round because a delete changes it. The cell must stay until
        // the last responder has unlinked itself.
        while (Responder* head = *cell)
            delete head;  // unlinks itself
        delete cell;
    }
    sChainCell = nullptr;
    sCurrent = nullptr;
}

// A plug-in refused at init first takes back what it registered with the host.
void PlugIn::DestroyRefusedPlugIn() noexcept
{
    // OnInit sets initialized_ only after every registration succeeded and undoes its own partial
    // work, so false leaves nothing to take back.
    if (sCurrent && sCurrent->initialized_) {
        try {
            sCurrent->OnShutdown();
        } catch (...) {
        }
    }
    DestroyAll();
}

void PlugIn::ExternCall(fmx::ExternCallBlock& block)
{
    if (block.skip)
        return;
    HostCallScope scope(HostCallRecord::kHostCall, block.whichCall);
    const uint8_t kind = block.whichCall;
    // Any kind of call may create the object. When creation fails, init is answered with -2, other
    // messages are dropped, and the next call tries again.
    if (!sCurrent) {
        try {
            CreatePlugIn();
        } catch (...) {
            DestroyAll();
        }
        if (!sCurrent) {
            if (kind == fmx::kCallInit)
                block.result = -2;
            return;
        }
    }
    try {
        {
            // This inner block ends the resource scope before the plug-in may be destroyed below.
            fmx::ResourceFileScope resources;
            if (Responder* head = ChainHead())
                head->HandleMessage(block);
            RunDeferredTasks(kind);
        }
        // The result is judged after the whole chain has run: on Windows 13 destroys the plug-in
        // and 14 keeps it.
        if (kind == fmx::kCallInit && block.result < MinimumAcceptedInitAnswer())
            DestroyRefusedPlugIn();
        else if (kind == fmx::kCallShutdown)
            DestroyAll();
    } catch (...) {
        // During other messages an exception is swallowed and the plug-in lives on.
        if (kind == fmx::kCallInit) {
            DestroyRefusedPlugIn();
            block.result = -2;
        } else if (kind == fmx::kCallShutdown) {
            DestroyAll();
        }
    }
}

int16_t PlugIn::CallRequest(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result)
{
    HostCallScope scope(HostCallRecord::kExternalCall, id, env);
    try {
        fmx::ResourceFileScope resources;
        int16_t r = kNoHandler;
        if (Responder* head = ChainHead())
            r = head->HandleRequest(id, env, params, result);
        RunDeferredTasks(fmx::kCallOldExternal);
        return r;
    } catch (...) {
        return kNoHandler;
    }
}

void PlugIn::HandleMessage(fmx::ExternCallBlock& message)
{
    // A handler added for init or shutdown runs instead of OnInit or OnShutdown, so it takes over
    // their registering and unregistering too.
    auto it = messages_.find(message.whichCall);
    if (it != messages_.end())
        it->second->Call(message);
    else if (message.whichCall == fmx::kCallInit)
        OnInit(message);
    else if (message.whichCall == fmx::kCallShutdown)
        OnShutdown();
}

int16_t PlugIn::HandleRequest(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result)
{
    auto it = requests_.find(id);
    if (it == requests_.end())
        return kNoHandler;
    int16_t r = it->second->Invoke(id, env, params, result);
    AfterRequest(id, env, params, result);
    return r;
}

void PlugIn::OnInit(fmx::ExternCallBlock& message)
{
    std::vector<int16_t> registered;
    // Takes back only what this call registered. If the third function is refused, the first two
    // are unregistered and the answer is -1, below the accepted minimum, so ExternCall destroys
    // the plug-in.
    auto undo = [&registered] {
        for (int16_t id : registered) {
            try {
                fmx::Plugin::UnregisterFunction(id);
            } catch (...) {
            }
        }
    };
    try {
        for (const auto& [id, handler] : requests_) {
            int16_t r = fmx::Plugin::RegisterFunction(id, handler->Name().c_str(), handler->Prototype().c_str(),
                                                      int16_t(handler->MinArgs()), handler->HostMaxArgs(),
                                                      handler->Flags(), &PlugIn::CallRequest);
            if (r != 0) {
                undo();
                SetInitCallResult(message, -1);
                return;
            }
            registered.push_back(id);
        }
    } catch (...) {
        undo();
        throw;
    }
    // Set before the answer: if extnVersion is below the minimum, DestroyRefusedPlugIn still sees
    // that the functions must be unregistered.
    initialized_ = true;
    SetInitCallResult(message, message.extnVersion);
}

void PlugIn::OnShutdown()
{
    for (const auto& entry : requests_) {
        // Caught per function, so that one failure does not keep the others registered.
        try {
            fmx::Plugin::UnregisterFunction(entry.first);
        } catch (...) {
        }
    }
    initialized_ = false;
}

bool PlugIn::AddMessageHandler(uint8_t kind, MessageHandler* handler)
{
    // Takes ownership at once: a throw or an already handled kind deletes the new handler, and the
    // old one stays.
    std::unique_ptr<MessageHandler> owned(handler);
    if (!handler || handler->IsEmpty())
        throw Error(Error::kKindFramework, Error::kMissingArgument);
    return messages_.emplace(kind, std::move(owned)).second;
}

bool PlugIn::AddRequestHandler(int16_t id, RqstHandler* handler)
{
    std::unique_ptr<RqstHandler> owned(handler);
    if (!handler)
        throw Error(Error::kKindFramework, Error::kMissingArgument);
    // A duplicate leaves the live function alone, registered or not.
    if (requests_.count(id))
        return false;
    // Before init the handler is only stored, and OnInit registers it later. After init the host
    // is asked first, and its refusal deletes the handler without storing it.
    if (initialized_ &&
        fmx::Plugin::RegisterFunction(id, handler->Name().c_str(), handler->Prototype().c_str(),
                                      int16_t(handler->MinArgs()), handler->HostMaxArgs(), handler->Flags(),
                                      &PlugIn::CallRequest) != 0)
        return false;
    requests_.emplace(id, std::move(owned));
    return true;
}

MessageHandler* PlugIn::GetMessageHandler(uint8_t kind)
{
    auto it = messages_.find(kind);
    return it == messages_.end() ? nullptr : it->second.get();
}

RqstHandler* PlugIn::GetRequestHandler(int16_t id)
{
    auto it = requests_.find(id);
    return it == requests_.end() ? nullptr : it->second.get();
}

MessageHandler* PlugIn::RemoveMessageHandler(uint8_t kind)
{
    auto it = messages_.find(kind);
    if (it == messages_.end())
        return nullptr;
    // Released before the erase, which would otherwise delete the handler; the caller now owns it.
    MessageHandler* handler = it->second.release();
    messages_.erase(it);
    return handler;
}

RqstHandler* PlugIn::RemoveRequestHandler(int16_t id)
{
    auto it = requests_.find(id);
    if (it == requests_.end())
        return nullptr;
    if (initialized_)
        fmx::Plugin::UnregisterFunction(id);
    RqstHandler* handler = it->second.release();
    requests_.erase(it);
    return handler;
}

bool PlugIn::StartLog(int32_t mode, int32_t limit) { return StartLogAt(mode, limit, false); }
bool PlugIn::StartStampedLog(int32_t mode, int32_t limit) { return StartLogAt(mode, limit, true); }

int16_t PlugIn::VersionRequest(int16_t, const fmx::ExprEnv*, const fmx::DataVect& params, fmx::Data& result)
{
    static const struct {
        const char* word;
        uint32_t index;
    } kWords[] = {
        {"Product", fmx::Plugin::kInfoProduct},
        {"Version", fmx::Plugin::kInfoVersion},
        {"Platform", fmx::Plugin::kInfoPlatform},
        {"Copyright", fmx::Plugin::kInfoCopyright},
    };
    // Stays in force for a missing or unknown word: "version" picks kInfoVersion, while "build"
    // keeps kInfoAll.
    uint32_t index = fmx::Plugin::kInfoAll;
    if (params.Size() > 0) {
        char word[256] = {};
        params.AtAsText(0).GetBytes(word, sizeof word, 0, fmx::kTextEnd, fmx::kEncoding_Native);
        for (const auto& w : kWords) {
            if (EqualIgnoringCase(word, w.word))
                index = w.index;
        }
    }
    fmx::TextAutoPtr text;
    fmx::Plugin::GetInfoString(index, *text);
    fmx::LocaleAutoPtr locale(fmx::kLocale_System);
    result.SetAsText(*text, *locale);
    return 0;
}

int32_t PlugIn::MinimumAcceptedInitAnswer()
{
#if defined(_WIN32)
    return 14;  // the Windows entry speaks to hosts of interface versions 14 to 49
#else
    return 50;
#endif
}

}  // namespace __Corvid__
