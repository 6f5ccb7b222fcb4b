// A type-erased callable held by reference count, for task functions and writer functions.
#pragma once

#include "corvid/RefCountedObj.h"

#include <utility>

namespace __Corvid__ {

class FuncWrapperBase {
public:
    // What every callable kind's implementation derives from; the kinds add their call.
    class AbstractImp : public RefCountedObj {};

    bool IsEmpty() const { return !fImp; }
    explicit operator bool() const { return !IsEmpty(); }

protected:
    FuncWrapperBase() = default;
    explicit FuncWrapperBase(AbstractImp* imp) : fImp(imp) {}
    AbstractImp* Imp() const { return fImp.get(); }

private:
    RefPtr<AbstractImp> fImp;
};

template <class Signature>
class FuncWrapper;

template <class R, class... Args>
class FuncWrapper<R(Args...)> : public FuncWrapperBase {
public:
    class AbstractImp : public FuncWrapperBase::AbstractImp {
    public:
        virtual R Call(Args... args) = 0;
    };

    // Holds a plain function or any copyable callable and forwards the arguments to it.
    template <class F>
    class ConcreteImp : public AbstractImp {
    public:
        explicit ConcreteImp(F f) : fFunc(std::move(f)) {}
        R Call(Args... args) override { return fFunc(std::forward<Args>(args)...); }

    private:
        F fFunc;
    };

    FuncWrapper() = default;
    FuncWrapper(R (*func)(Args...)) : FuncWrapperBase(func ? new ConcreteImp<R (*)(Args...)>(func) : nullptr) {}
    // Shares an implementation made by the caller.
    explicit FuncWrapper(AbstractImp* imp) : FuncWrapperBase(imp) {}

    template <class F>
    static FuncWrapper FromCallable(F f) { return FuncWrapper(new ConcreteImp<F>(std::move(f))); }

    R operator()(Args... args) const { return static_cast<AbstractImp*>(Imp())->Call(std::forward<Args>(args)...); }
};

} // namespace __Corvid__
