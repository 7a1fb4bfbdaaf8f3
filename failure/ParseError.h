// SPDX-License-Identifier: Apache-2.0
#pragma once
// Result of a load or a validation: errorCode 0 means no error.
#include <cstdint>
#include <string>

struct ParseError {
    std::int32_t errorCode = 0;
    std::string reason;
    std::string srcText;
    std::string url;
    long filepos = 0;
    long line = 0;
    long linepos = 0;

    bool failed() const noexcept { return errorCode != 0; }
};
