// SPDX-License-Identifier: Apache-2.0
#include "xml/ParseLimits.h"

#include <libxml/parserInternals.h>

#include "failure/Failure.h"
#include "text/Limits.h"
#include "xml/XmlNode.h"

namespace {

const std::string kTooManyAttributes =
    "Error - More than " + std::to_string(limits::kAttributesPerElement) + " attributes on one element";
const std::string kTooDeep = "Error - Elements nested more than " + std::to_string(limits::kElementDepth) + " deep";

// A pull parser keeps five entries an attribute in its table and grows the table, when
// full, to twice what it then needs: a start tag of at most the allowed number never
// makes it larger than this.
constexpr int kAttributeTable = 2 * (5 * limits::kAttributesPerElement + 5);

}  // namespace

bool ParseLimits::acceptElement(xmlParserCtxtPtr parser, int namespaces, int attributes) {
    // The elements the parser has open around this one are its depth (the root's is 0).
    if (parser->nameNr >= limits::kElementDepth)
        exceed(parser, kTooDeep);
    else if (namespaces + attributes > limits::kAttributesPerElement)
        exceed(parser, kTooManyAttributes);
    else {
        namespaceEntries_ = parser->nsNr;
        return true;
    }
    xmlStopParser(parser);
    return false;
}

bool ParseLimits::acceptPending(xmlParserCtxtPtr parser) {
    if (exceeded()) return false;
    if (parser == nullptr || parser->input == nullptr || parser->input->cur == nullptr) return true;
    // A pull parser in the middle of a start tag: its attribute table, or its namespace
    // table beyond what was in scope at the last element start, already holds more.
    if (parser->maxatts > kAttributeTable || parser->nsNr - namespaceEntries_ > 2 * limits::kAttributesPerElement) {
        exceed(parser, kTooManyAttributes);
        return false;
    }
    // A push parser waiting for the end of a start tag: its equals signs outside quoted
    // values, counted from where the last look stopped.
    const xmlParserInputPtr input = parser->input;
    if (parser->instate != XML_PARSER_START_TAG || input->cur >= input->end || *input->cur != '<') {
        inTag_ = false;
        return true;
    }
    const unsigned long start = input->consumed + static_cast<unsigned long>(input->cur - input->base);
    if (!inTag_ || start != tagStart_) {
        inTag_ = true;
        tagStart_ = start;
        scanned_ = start + 1;
        quote_ = 0;
        tagAttributes_ = 0;
    }
    for (const xmlChar* at = input->base + (scanned_ - input->consumed); at < input->end; ++at) {
        if (quote_ != 0) {
            if (*at == quote_) quote_ = 0;
        } else if (*at == '"' || *at == '\'') {
            quote_ = *at;
        } else if (*at == '=' && ++tagAttributes_ > limits::kAttributesPerElement) {
            exceed(parser, kTooManyAttributes);
            return false;
        }
    }
    scanned_ = input->consumed + static_cast<unsigned long>(input->end - input->base);
    return true;
}

void ParseLimits::exceed(const xmlParserCtxt* parser, std::string message) {
    if (exceeded()) return;
    message_ = std::move(message);
    line_ = parser->input != nullptr ? parser->input->line : 0;
}

void ParseLimits::fail(const std::string& path) const {
    Failure failure(message_);
    failure.locate(locationIn(path, line_));
    throw failure;
}

void ParseLimits::reset() { *this = ParseLimits(); }
