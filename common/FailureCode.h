#pragma once
// The one-byte code thrown from inside a conversion to leave it; caught by the frame.
#include <cstdint>

struct FailureCode {
    std::int8_t value;
};

[[noreturn]] inline void raiseFailure(int code) { throw FailureCode{static_cast<std::int8_t>(code)}; }
