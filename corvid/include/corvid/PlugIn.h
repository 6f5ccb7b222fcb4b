// The plug-in framework: the base class of the plug-in core's object, with its message map (host
// call kind -> handler) and request map (function id -> RqstHandler), the host-call and
// external-function entry points, registration with the host, and the log control.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "corvid/Responder.h"
#include "corvid/RqstHandler.h"
#include "fmx/ExternCallBlock.h"

namespace __Corvid__ {

class PlugIn;

typedef void (PlugIn::*MessageMember)(fmx::ExternCallBlock& message);
typedef void (*MessageFunction)(fmx::ExternCallBlock& message);

// A message handler: a member of the current plug-in or a plain function.
class MessageHandler {
public:
    explicit MessageHandler(MessageMember member) : member_(member) {}
    explicit MessageHandler(MessageFunction function) : function_(function) {}
    template <class P>
    explicit MessageHandler(void (P::*member)(fmx::ExternCallBlock&)) : member_(static_cast<MessageMember>(member))
    {
    }
    void Call(fmx::ExternCallBlock& message) const;
    bool IsEmpty() const { return !member_ && !function_; }

private:
    MessageMember member_ = nullptr;
    MessageFunction function_ = nullptr;
};

// Writes the init answer into the block; throws Error {1, 2} outside an init call.
void SetInitCallResult(fmx::ExternCallBlock& message, int32_t value);

class PlugIn : public Responder {
public:
    // Links into the chain whose head cell the factory made; creates the framework singletons.
    PlugIn();
    ~PlugIn() override;

    // The host binding's way in for every host call (the local copy of the block).
    static void ExternCall(fmx::ExternCallBlock& block);
    // The callback registered with the host for every external function.
    static int16_t CallRequest(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result);
    // Deletes every responder of the chain, frees the head cell, forgets the current plug-in.
    static void DestroyAll() noexcept;

    // Used by the core's factory.
    static Responder** CreateChainCell();
    static void SetCurrent(PlugIn* plugin) { sCurrent = plugin; }
    static PlugIn* Current() { return sCurrent; }
    static Responder** ChainCell() { return sChainCell; }
    // The lowest init answer that keeps the plug-in on this build.
    static int32_t MinimumAcceptedInitAnswer();

    void HandleMessage(fmx::ExternCallBlock& message) override;
    int16_t HandleRequest(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params,
                          fmx::Data& result) override;
    virtual void RequestHandlersAdded() {}
    // Both take ownership of the handler (also when they answer false); null throws Error {1, -1000}.
    virtual bool AddMessageHandler(uint8_t kind, MessageHandler* handler);
    virtual bool AddRequestHandler(int16_t id, RqstHandler* handler);
    virtual MessageHandler* GetMessageHandler(uint8_t kind);
    virtual RqstHandler* GetRequestHandler(int16_t id);
    // The caller owns the removed handler.
    virtual MessageHandler* RemoveMessageHandler(uint8_t kind);
    virtual RqstHandler* RemoveRequestHandler(int16_t id);
    virtual void AfterRequest(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result) {}
    virtual bool StartLog(int32_t mode, int32_t limit);
    virtual bool StartStampedLog(int32_t mode, int32_t limit);
    virtual bool StopLog();

    // Registers every function with the host; the init answer is the interface version, or -1.
    void OnInit(fmx::ExternCallBlock& message);
    // Unregisters every function.
    void OnShutdown();
    bool IsInitialized() const { return initialized_; }

    // Zelo_Version: info string 3 to 7 by the parameter's word.
    int16_t VersionRequest(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result);

private:
    bool StartLogAt(int32_t mode, int32_t limit, bool stamps);
    static void DestroyRefusedPlugIn() noexcept;

    bool initialized_ = false;
    std::map<uint8_t, std::unique_ptr<MessageHandler>> messages_;
    std::map<int16_t, std::unique_ptr<RqstHandler>> requests_;

    static inline Responder** sChainCell = nullptr;
    static inline PlugIn* sCurrent = nullptr;
};

// What a core's CreatePlugIn does: a new Core becomes the current plug-in, with its Initialize
// and Terminate members answering the init and shutdown calls; addHandlers(core) adds the rest.
// When anything throws, no plug-in is left.
template <class Core, class AddHandlers>
void CreateCurrentPlugIn(AddHandlers addHandlers)
{
    PlugIn::CreateChainCell();
    try {
        auto* core = new Core;
        PlugIn::SetCurrent(core);
        core->AddMessageHandler(fmx::kCallInit, new MessageHandler(&Core::Initialize));
        core->AddMessageHandler(fmx::kCallShutdown, new MessageHandler(&Core::Terminate));
        addHandlers(*core);
        core->RequestHandlersAdded();
    } catch (...) {
        PlugIn::DestroyAll();
    }
}

}  // namespace __Corvid__

// The plug-in core's factory: makes the chain cell and the core's object the current plug-in.
void CreatePlugIn();
