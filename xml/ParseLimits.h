// SPDX-License-Identifier: Apache-2.0
#pragma once
// The limits an input document is held to on top of libxml2's own (Limits.h): the
// attributes of one element and the depth of elements. Both parses of an input document,
// the checking pass and the stream reader, use it, so that they refuse the same documents
// with the same message: an "Error - " line and the document's line.
//
// The parser compares every attribute of a start tag with every other one once it has
// read them all, which costs the square of their number; so they are also counted before
// that, between two reads of the input: in the start tag a push parser is still gathering
// (it parses a tag only once it holds all of it), or in the table a pull parser is
// filling.
#include <libxml/parser.h>

#include <string>

class ParseLimits {
public:
    // The start of an element, as the parser reports it to its SAX handler (with the
    // counts it reports): false when the element goes past a limit, and the parse is
    // stopped.
    [[nodiscard]] bool acceptElement(xmlParserCtxtPtr parser, int namespaces, int attributes);
    // Before the parser is given more of the input: false when the start tag in work
    // already holds more attributes than allowed (the input is then to end).
    [[nodiscard]] bool acceptPending(xmlParserCtxtPtr parser);

    bool exceeded() const noexcept { return !message_.empty(); }
    const std::string& message() const noexcept { return message_; }
    long line() const noexcept { return line_; }
    // Throws the failure: the message, located at the document's line.
    [[noreturn]] void fail(const std::string& path) const;

    // For the next document.
    void reset();

private:
    void exceed(const xmlParserCtxt* parser, std::string message);

    std::string message_;
    long line_ = 0;
    // The start tag a push parser is gathering: where it starts in the input, how far it
    // has been scanned, the quote of the attribute value being scanned (0 outside one) and
    // the attributes counted (their equals signs).
    bool inTag_ = false;
    unsigned long tagStart_ = 0;
    unsigned long scanned_ = 0;
    xmlChar quote_ = 0;
    int tagAttributes_ = 0;
    // The namespace table of the parser at the last element start (two entries a
    // declaration): what a pull parser adds beyond it is the start tag's own.
    int namespaceEntries_ = 0;
};
