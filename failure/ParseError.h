// SPDX-License-Identifier: Apache-2.0
#pragma once
// Result of a load or a validation: errorCode 0 means no error.
#include <cstdint>
#include <string>
#include <vector>

struct ParseError {
    std::int32_t errorCode = 0;
    std::string reason;
    std::string srcText;
    std::string url;
    long filepos = 0;
    long line = 0;
    long linepos = 0;
    // For a validation that read the document as a stream: the element its first error
    // concerns, as a path with the position of each element that has siblings of its
    // name (/Customers/Customer[151]/Active), and the numbers of that element and its
    // ancestors, root first, counting the document's elements in document order from 1.
    std::string elementPath;
    std::vector<std::uint32_t> elementNumbers;

    bool failed() const noexcept { return errorCode != 0; }
};
