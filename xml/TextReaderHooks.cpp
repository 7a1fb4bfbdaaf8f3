// SPDX-License-Identifier: Apache-2.0
#include "xml/TextReaderHooks.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlversion.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "text/Limits.h"
#include "xml/ParseLimits.h"

namespace {

// xmlTextReader keeps its parser to itself. Its structure has begun with these members,
// the parser sixth, in every libxml2 from 2.5 on; the parser found there is used only for
// the versions known to have it, and only when it points back at the reader, as the
// reader makes its parser do.
struct ReaderHead {
    int mode;
    xmlDocPtr doc;
    int validate;
    int allocs;
    int state;
    xmlParserCtxtPtr ctxt;
};

xmlParserCtxtPtr parserOf(xmlTextReaderPtr reader) {
#if LIBXML_VERSION >= 20900 && LIBXML_VERSION < 21500
    xmlParserCtxtPtr parser = nullptr;
    std::memcpy(&parser, reinterpret_cast<const unsigned char*>(reader) + offsetof(ReaderHead, ctxt), sizeof parser);
    if (parser != nullptr && parser->_private == reader && parser->sax != nullptr) return parser;
#else
    static_cast<void>(reader);
#endif
    return nullptr;
}

// The hooks installed on this thread's parsers. The callbacks are given only the parser,
// and a schema validator plugged into the parser later takes the place of its table of
// callbacks (calling them from its own), so they find their hooks here; a run has one
// reader at a time, a test a few.
std::vector<TextReaderHooks*>& installed() {
    static thread_local std::vector<TextReaderHooks*> hooks;
    return hooks;
}

xmlParserCtxtPtr parserOf(void* context) { return static_cast<xmlParserCtxtPtr>(context); }
TextReaderHooks& hooksOf(const xmlParserCtxt* parser) {
    for (TextReaderHooks* hooks : installed())
        if (hooks->parser() == parser) return *hooks;
    // Only a parser with hooks calls these callbacks, and it is freed after its hooks go.
    std::abort();
}

void startHook(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int namespaceCount,
               const xmlChar** namespaces, int attributeCount, int defaulted, const xmlChar** attributes) {
    xmlParserCtxtPtr parser = parserOf(context);
    hooksOf(parser).startElement(parser, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaulted,
                                 attributes);
}
void endHook(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    xmlParserCtxtPtr parser = parserOf(context);
    hooksOf(parser).endElement(parser, localName, prefix, uri);
}
void textHook(void* context, const xmlChar* text, int length) {
    xmlParserCtxtPtr parser = parserOf(context);
    hooksOf(parser).text(parser, text, length);
}
void cdataHook(void* context, const xmlChar* text, int length) {
    xmlParserCtxtPtr parser = parserOf(context);
    hooksOf(parser).cdata(parser, text, length);
}
void commentHook(void* context, const xmlChar* text) {
    xmlParserCtxtPtr parser = parserOf(context);
    hooksOf(parser).comment(parser, text);
}
void instructionHook(void* context, const xmlChar* target, const xmlChar* data) {
    xmlParserCtxtPtr parser = parserOf(context);
    hooksOf(parser).instruction(parser, target, data);
}

std::size_t length(const xmlChar* text) {
    return text != nullptr ? std::strlen(reinterpret_cast<const char*>(text)) : 0;
}

// What one node takes that is built already: its structure, its text, its attributes
// and namespace declarations.
std::size_t builtBytes(const xmlNode* node) {
    std::size_t bytes = sizeof(xmlNode);
    if (node->type != XML_ELEMENT_NODE) return bytes + length(node->content);
    for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) bytes += sizeof(xmlNs);
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        bytes += sizeof(xmlAttr);
        for (const xmlNode* value = attribute->children; value != nullptr; value = value->next)
            bytes += sizeof(xmlNode) + length(value->content);
    }
    return bytes;
}

}  // namespace

bool TextReaderHooks::install(xmlTextReaderPtr reader, ParseLimits& limits) {
    reset();
    xmlParserCtxtPtr parser = parserOf(reader);
    if (parser == nullptr) return false;
    // The parser's table of callbacks is its own copy.
    reader_ = *parser->sax;
    xmlSAXHandler& sax = *parser->sax;
    sax.startElementNs = startHook;
    sax.endElementNs = endHook;
    // The parser tells blanks from other text only when the two callbacks differ.
    sax.characters = textHook;
    if (reader_.ignorableWhitespace == reader_.characters) sax.ignorableWhitespace = textHook;
    sax.cdataBlock = cdataHook;
    sax.comment = commentHook;
    sax.processingInstruction = instructionHook;
    parser_ = parser;
    limits_ = &limits;
    installed().push_back(this);
    return true;
}

TextReaderHooks::~TextReaderHooks() { reset(); }

void TextReaderHooks::reset() {
    std::erase(installed(), this);
    limits_ = nullptr;
    parser_ = nullptr;
    reader_ = xmlSAXHandler{};
    entered_.clear();
    passing_ = nullptr;
    rest_ = false;
    expanded();
}

void TextReaderHooks::entered(xmlNodePtr element, int depth) {
    entered_.resize(static_cast<std::size_t>(depth), nullptr);
    entered_.push_back(open(element, depth) ? element : nullptr);
}

void TextReaderHooks::left(int depth) {
    if (entered_.size() > static_cast<std::size_t>(depth)) entered_.resize(static_cast<std::size_t>(depth));
}

void TextReaderHooks::passingOver(xmlNodePtr element, int depth) noexcept {
    passing_ = open(element, depth) ? element : nullptr;
    passingDepth_ = depth;
}

void TextReaderHooks::expanding(xmlNodePtr element, int depth) {
    expanded();
    record_ = element;
    recordDepth_ = depth;
    // What the parser has read ahead of the walk is built already.
    std::size_t bytes = 0;
    for (const xmlNode* node = element; node != nullptr;) {
        bytes += builtBytes(node);
        if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
            node = node->children;
            continue;
        }
        while (node != element && node->next == nullptr) node = node->parent;
        node = node == element ? nullptr : node->next;
    }
    static_cast<void>(count(bytes));
}

void TextReaderHooks::expanded() noexcept {
    record_ = nullptr;
    recordBytes_ = 0;
    tooLarge_ = false;
    unbuiltOpen_ = 0;
}

bool TextReaderHooks::open(const xmlNode* element, int depth) const noexcept {
    return parser_ != nullptr && parser_->nodeNr > depth && parser_->nodeTab[depth] == element;
}

bool TextReaderHooks::textWanted(const xmlParserCtxt* parser) const noexcept {
    if (rest_) return false;
    const int open = parser->nodeNr;
    if (open <= 0) return true;
    const auto at = static_cast<std::size_t>(open - 1);
    if (at < entered_.size() && entered_[at] == parser->node) return false;
    return passing_ == nullptr || open <= passingDepth_ || parser->nodeTab[passingDepth_] != passing_;
}

bool TextReaderHooks::inRecord(const xmlParserCtxt* parser) const noexcept {
    return record_ != nullptr && parser->nodeNr > recordDepth_ && parser->nodeTab[recordDepth_] == record_;
}

bool TextReaderHooks::count(std::size_t bytes) noexcept {
    if (tooLarge_) return false;
    if (bytes > limits::kRecordElementBytes - recordBytes_) {
        tooLarge_ = true;
        return false;
    }
    recordBytes_ += bytes;
    return true;
}

void TextReaderHooks::startElement(xmlParserCtxtPtr parser, const xmlChar* localName, const xmlChar* prefix,
                                   const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                                   int attributeCount, int defaulted, const xmlChar** attributes) {
    if (!limits_->acceptElement(parser, namespaceCount, attributeCount)) return;
    if (inRecord(parser)) {
        std::size_t bytes = sizeof(xmlNode) + static_cast<std::size_t>(namespaceCount) * sizeof(xmlNs);
        for (int i = 0; i < attributeCount; ++i)
            bytes += sizeof(xmlAttr) + sizeof(xmlNode) +
                     static_cast<std::size_t>(attributes[5 * i + 4] - attributes[5 * i + 3]);
        if (!count(bytes)) {
            ++unbuiltOpen_;
            return;
        }
    }
    if (reader_.startElementNs != nullptr)
        reader_.startElementNs(parser, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaulted,
                               attributes);
}

void TextReaderHooks::endElement(xmlParserCtxtPtr parser, const xmlChar* localName, const xmlChar* prefix,
                                 const xmlChar* uri) {
    // An element left unbuilt is inside every element still open that was built.
    if (unbuiltOpen_ > 0) {
        --unbuiltOpen_;
        return;
    }
    // An element is known by its address only while it is open: once the reader has
    // freed it, a new element may have the same.
    const xmlNode* ended = parser->node;
    if (ended == passing_) passing_ = nullptr;
    const auto at = static_cast<std::size_t>(parser->nodeNr - 1);
    if (at < entered_.size() && entered_[at] == ended) entered_[at] = nullptr;
    if (reader_.endElementNs != nullptr) reader_.endElementNs(parser, localName, prefix, uri);
}

void TextReaderHooks::text(xmlParserCtxtPtr parser, const xmlChar* text, int length) {
    if (!textWanted(parser)) return;
    if (inRecord(parser)) {
        // Text right after text is added to the same node.
        const xmlNode* last = parser->node != nullptr ? parser->node->last : nullptr;
        const bool continues = last != nullptr && last->type == XML_TEXT_NODE;
        if (!count(static_cast<std::size_t>(length) + (continues ? 0 : sizeof(xmlNode)))) return;
    }
    if (reader_.characters != nullptr) reader_.characters(parser, text, length);
}

void TextReaderHooks::cdata(xmlParserCtxtPtr parser, const xmlChar* text, int length) {
    if (!textWanted(parser)) return;
    if (inRecord(parser) && !count(static_cast<std::size_t>(length) + sizeof(xmlNode))) return;
    if (reader_.cdataBlock != nullptr) reader_.cdataBlock(parser, text, length);
}

void TextReaderHooks::comment(xmlParserCtxtPtr parser, const xmlChar* text) {
    if (inRecord(parser) && !count(length(text) + sizeof(xmlNode))) return;
    if (reader_.comment != nullptr) reader_.comment(parser, text);
}

void TextReaderHooks::instruction(xmlParserCtxtPtr parser, const xmlChar* target, const xmlChar* data) {
    if (inRecord(parser) && !count(length(target) + length(data) + sizeof(xmlNode))) return;
    if (reader_.processingInstruction != nullptr) reader_.processingInstruction(parser, target, data);
}
