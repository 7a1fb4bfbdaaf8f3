// SPDX-License-Identifier: Apache-2.0
#pragma once
// The input of one parse of a document file, read for libxml2 (its read callback): the
// file is read in large blocks and handed to the parser in pieces of at most the size
// given. The input ends early, as if the file ended there, when a signal asked the run to
// end or when the start tag in work goes past the limits; the owner of the parse then
// reports that, not what the parser made of the shortened input. The parser asks for
// every piece, so a signal ends a parse within a moment however long the document, and a
// start tag is judged before it is parsed.
#include <libxml/parser.h>

#include <cstddef>
#include <memory>

class ParseLimits;

class XmlInput {
public:
    XmlInput(ParseLimits& limits, std::size_t piece);
    XmlInput(const XmlInput&) = delete;
    XmlInput& operator=(const XmlInput&) = delete;

    // Starts the input of a parse over the open descriptor `fd` (not owned).
    void reset(int fd) noexcept;
    // The parser that reads it, once it exists.
    void attach(xmlParserCtxtPtr parser) noexcept { parser_ = parser; }

    // The read callback; `input` is this object.
    static int read(void* input, char* buffer, int length) noexcept;

    // Why the input ended early, if it did: a signal, or a failed read (its errno).
    bool interrupted() const noexcept { return interrupted_; }
    int readError() const noexcept { return readError_; }

private:
    int next(char* buffer, std::size_t length) noexcept;

    static constexpr std::size_t kBlockSize = std::size_t{1} << 16;

    ParseLimits& limits_;
    const std::size_t piece_;
    std::unique_ptr<char[]> block_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    int fd_ = -1;
    xmlParserCtxtPtr parser_ = nullptr;
    bool ended_ = false;
    bool interrupted_ = false;
    int readError_ = 0;
};
