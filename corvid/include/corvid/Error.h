// The framework's exception, thrown by value: a kind and a code.
#pragma once

#include <cstdint>
#include <exception>

namespace __Corvid__ {

class Error : public std::exception {
public:
    enum : int32_t {
        kKindFramework = 1,
        kMissingArgument = -1000,  // a required handler, chain or name is missing
        kNotInitCall = 2,          // an init answer set outside an init call
    };

    Error(int32_t kind, int32_t code) : kind_(kind), code_(code) {}
    int32_t Kind() const { return kind_; }
    int32_t Code() const { return code_; }
    const char* what() const noexcept override { return "__Corvid__::Error"; }

private:
    int32_t kind_;
    int32_t code_;
};

}  // namespace __Corvid__
