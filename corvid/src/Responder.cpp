/*
 * Chains handlers in a singly linked list whose head is the caller's cell; the newest goes first,
 * and PassRequest forwards to the next older one.
 */
#include "corvid/Responder.h"

#include "corvid/Error.h"

namespace __Corvid__ {

Responder::Responder(Responder** cell, int32_t id) : id_(id), cell_(cell)
{
    if (!cell)
        throw Error(Error::kKindFramework, Error::kMissingArgument);
    next_ = *cell;
    *cell = this;
}

Responder::~Responder()
{
    // Walking the links themselves lets the head be unlinked like any other node.
    for (Responder** p = cell_; *p; p = &(*p)->next_) {
        if (*p == this) {
            *p = next_;
            break;
        }
    }
}

int16_t Responder::PassRequest(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result)
{
    return next_ ? next_->HandleRequest(id, env, params, result) : int16_t(kNoHandler);
}

}  // namespace __Corvid__
