// Members of the plug-in's responder chain: a singly linked list whose head lives in a one-word
// cell made by the core's factory. The framework dispatches to the chain's head.
#pragma once

#include <cstdint>

#include "fmx/ExternCallBlock.h"
#include "fmx/FMXBase.h"

namespace __Corvid__ {

class Responder {
public:
    enum : int16_t { kNoHandler = -2000 };

    // Links itself at the front of the chain whose head is in cell; a null cell throws Error {1, -1000}.
    Responder(Responder** cell, int32_t id);
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual void HandleMessage(fmx::ExternCallBlock& message) = 0;
    virtual int16_t HandleRequest(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params,
                                  fmx::Data& result) = 0;
    // Passes a request on to the next responder; -2000 when there is none.
    int16_t PassRequest(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result);

    int32_t Id() const { return id_; }
    Responder* Next() const { return next_; }

private:
    int32_t id_;
    Responder** cell_;
    Responder* next_ = nullptr;
};

}  // namespace __Corvid__
