// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the stream reader puts between the parser of an xmlTextReader and the tree the
// reader builds from what it reports (its SAX callbacks):
//  - the limits of ParseLimits, at every element start;
//  - text the walk will never read is not built: the text directly inside an element the
//    walk went into (the root, the groups: their children are records), all of the text
//    inside an element it passes over unread, and all of it once the rest of the document
//    is only read to its end. So blanks or text between records take no memory, however
//    long, and no text limit counts them;
//  - a record element read whole is counted as it is built (a node's structure and every
//    byte of text and attribute value); past limits::kRecordElementBytes the rest of it is
//    parsed, for its faults, without being built, and the record is marked too large.
// Text inside records is never left out: the parser reads a little ahead of the walk, and
// what it reads ahead is built until the walk says what it is.
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <cstddef>
#include <vector>

class ParseLimits;

class TextReaderHooks {
public:
    TextReaderHooks() = default;
    ~TextReaderHooks();
    TextReaderHooks(const TextReaderHooks&) = delete;
    TextReaderHooks& operator=(const TextReaderHooks&) = delete;

    // Goes between the parser of `reader` (just made, nothing read yet) and its tree, before
    // anything else is plugged into the parser. False, with nothing changed, when the
    // reader's parser cannot be reached; the document is then read as the reader reads it
    // alone.
    [[nodiscard]] bool install(xmlTextReaderPtr reader, ParseLimits& limits);
    // Forgets the reader (before it is freed, and before it is used without hooks).
    void reset();
    xmlParserCtxtPtr parser() const noexcept { return parser_; }

    // The walk went into `element`, at `depth` (the root's is 0), and left the element
    // at `depth` and those inside it.
    void entered(xmlNodePtr element, int depth);
    void left(int depth);
    // The walk passes over `element` at `depth` unread, until passed().
    void passingOver(xmlNodePtr element, int depth) noexcept;
    void passed() noexcept { passing_ = nullptr; }
    // Nothing more of the document is handed out.
    void readingRest() noexcept { rest_ = true; }
    // `element` at `depth` is read whole, until expanded(); whether it went past the limit.
    void expanding(xmlNodePtr element, int depth);
    bool expandedTooLarge() const noexcept { return tooLarge_; }
    void expanded() noexcept;

    // The callbacks, given the parser.
    void startElement(xmlParserCtxtPtr parser, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                      int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaulted,
                      const xmlChar** attributes);
    void endElement(xmlParserCtxtPtr parser, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri);
    void text(xmlParserCtxtPtr parser, const xmlChar* text, int length);
    void cdata(xmlParserCtxtPtr parser, const xmlChar* text, int length);
    void comment(xmlParserCtxtPtr parser, const xmlChar* text);
    void instruction(xmlParserCtxtPtr parser, const xmlChar* target, const xmlChar* data);

private:
    // Whether `element` is the one the parser has open at `depth`. The hooks keep elements
    // only while they are open, and so only while their address is theirs.
    bool open(const xmlNode* element, int depth) const noexcept;
    // Whether text at the parser's place may be read by the walk.
    bool textWanted(const xmlParserCtxt* parser) const noexcept;
    // Whether the parser is inside the record being read whole.
    bool inRecord(const xmlParserCtxt* parser) const noexcept;
    // Counts `bytes` more of the record; false once it is too large.
    bool count(std::size_t bytes) noexcept;

    ParseLimits* limits_ = nullptr;
    xmlParserCtxtPtr parser_ = nullptr;
    // The reader's own callbacks, called for what is built.
    xmlSAXHandler reader_{};
    // The elements the walk is inside, by depth.
    std::vector<xmlNodePtr> entered_;
    xmlNodePtr passing_ = nullptr;
    int passingDepth_ = 0;
    bool rest_ = false;
    // The record being read whole, its size so far, and the elements of it left unbuilt
    // that are still open.
    xmlNodePtr record_ = nullptr;
    int recordDepth_ = 0;
    std::size_t recordBytes_ = 0;
    bool tooLarge_ = false;
    int unbuiltOpen_ = 0;
};
