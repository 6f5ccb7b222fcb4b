// How the host object implementations report lists: an enumeration callback owns a small object
// that forwards each value to a functor on the caller's stack; the functor's answer true stops the
// walk.
#pragma once

#include <list>

#include "fmx/Allocator.h"
#include "fmx/FmObjects.h"

namespace fmx {

template <class T>
class EnumCallback {
public:
    class AbstractImp {
    public:
        virtual ~AbstractImp() = default;
        virtual bool Call(const T& value) = 0;
    };

    template <class F>
    class Implementation : public AbstractImp {
    public:
        explicit Implementation(F* functor) : fFunctor(functor) {}
        bool Call(const T& value) override { return (*fFunctor)(value); }

    private:
        F* fFunctor;
    };

    // The functor stays the caller's and must outlive the callback.
    template <class F>
    explicit EnumCallback(F& functor) : fImp(new Implementation<F>(&functor))
    {
    }
    ~EnumCallback() { delete fImp; }
    EnumCallback(const EnumCallback&) = delete;
    EnumCallback& operator=(const EnumCallback&) = delete;

    // True stops the enumeration.
    bool Call(const T& value) const { return fImp->Call(value); }

private:
    AbstractImp* fImp;
};

// Appends every value to a list; never stops.
template <class T>
class BuildListEnumFunctor {
public:
    explicit BuildListEnumFunctor(std::list<T, Allocator<T>>& list) : fList(list) {}
    bool operator()(const T& value)
    {
        fList.push_back(value);
        return false;
    }

private:
    std::list<T, Allocator<T>>& fList;
};

// Keeps the first value the predicate matches with the key, and stops there.
template <class T, class K>
class FindObjectEnumFunctor {
public:
    typedef bool (*Predicate)(const T& value, const K& key);

    FindObjectEnumFunctor(const K& key, Predicate match) : fKey(&key), fMatch(match) {}
    bool operator()(const T& value)
    {
        if (!fMatch(value, *fKey))
            return false;
        fResult = value;
        return true;
    }
    const T& Result() const { return fResult; }

private:
    T fResult{};
    const K* fKey;
    Predicate fMatch;
};

namespace dblay {
// Finds the layout whose key equals the wanted one.
class FindByKeyFunc {
public:
    FindByKeyFunc(DbLayout& result, const HostKey& key) : fResult(&result), fKey(&key) {}
    bool operator()(const DbLayout& value)
    {
        if (value.key != *fKey)
            return false;
        *fResult = value;
        return true;
    }

private:
    DbLayout* fResult;
    const HostKey* fKey;
};
}  // namespace dblay

}  // namespace fmx
