// SPDX-License-Identifier: Apache-2.0
#include "xml/SchemaValidation.h"

#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "xml/LibXml.h"
#include "xml/LoadedDocumentSupport.h"
#include "xml/OpenElementPath.h"
#include "xml/XmlDocument.h"
#include "xml/XmlErrors.h"

namespace xmlsupport {

namespace {

struct CompiledSchema {
    // The schema document stays with the schema made from it.
    XmlDocument document;
    libxml::Schema schema;
    std::string failure;  // why it could not be compiled, when schema is null
};

CompiledSchema& compiled(const std::string& path) {
    // Each thread compiles its own: a validation context and the schema it reads are
    // used on one thread.
    thread_local std::map<std::string, CompiledSchema> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    CompiledSchema entry;
    // The schema file is read as documents are: only a regular file, no entity
    // declarations, nothing from the network. The files it includes or imports come
    // through the library's loader, which takes only regular local files.
    entry.document.setValidateOnParse(false);
    if (!entry.document.load(path)) {
        entry.failure = "The schema " + path + " could not be read or compiled: " + entry.document.parseError().reason;
        return cache.emplace(path, std::move(entry)).first->second;
    }
    ErrorCollector errors;
    libxml::SchemaParserContext parser(xmlSchemaNewDocParserCtxt(rawDocument(entry.document)));
    if (parser) entry.schema.reset(xmlSchemaParse(parser.get()));
    if (!entry.schema) {
        std::ostringstream why;
        why << "The schema " << path << " could not be read or compiled";
        if (errors.any()) {
            why << ": " << errors.message();
            if (errors.line() > 0)
                why << " (" << (errors.file().empty() ? path : errors.file()) << " line " << errors.line() << ")";
        }
        entry.failure = why.str();
    }
    return cache.emplace(path, std::move(entry)).first->second;
}

// The schema location the root element names; `attribute` reads an attribute of the
// schema instance namespace by its local name.
template <class Attribute>
std::string schemaLocationFrom(Attribute attribute, const xmlChar* rootName, std::string& why) {
    libxml::Chars value(attribute("noNamespaceSchemaLocation"));
    if (value) return reinterpret_cast<const char*>(value.get());
    value.reset(attribute("schemaLocation"));
    if (value) {
        // Pairs of namespace name and location: the first location is used.
        std::istringstream pairs(reinterpret_cast<const char*>(value.get()));
        std::string name, location;
        if (pairs >> name >> location) return location;
        why = "The xsi:schemaLocation attribute of the root element holds no location";
        return {};
    }
    why = std::string("The document names no schema: its root element <") + reinterpret_cast<const char*>(rootName) +
          "> has no xsi:noNamespaceSchemaLocation attribute";
    return {};
}

const auto* schemaInstance() { return reinterpret_cast<const xmlChar*>(kSchemaInstanceNamespace); }
const auto* xmlName(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

std::string schemaLocationOf(xmlNodePtr root, std::string& why) {
    return schemaLocationFrom(
        [&](const char* localName) { return xmlGetNsProp(root, xmlName(localName), schemaInstance()); }, root->name,
        why);
}

ParseError failure(const std::string& docPath, std::string reason) {
    ParseError e;
    e.errorCode = 1;
    e.reason = std::move(reason);
    e.url = docPath;
    return e;
}

}  // namespace

xmlSchemaPtr schemaNamedBy(xmlNodePtr root, const std::string& docPath, const SchemaLookup& lookup,
                           std::string& schemaPath, ParseError& result) {
    if (root == nullptr) {
        result = failure(docPath, "The document has no root element to validate");
        return nullptr;
    }
    std::string why;
    std::string location = schemaLocationOf(root, why);
    if (location.empty()) {
        result = failure(docPath, why.empty() ? "The schema location is empty" : why);
        return nullptr;
    }
    if (!lookup.resolve(location, schemaPath, why)) {
        result = failure(docPath, why);
        return nullptr;
    }
    CompiledSchema& schema = compiled(schemaPath);
    if (!schema.schema) result = failure(docPath, schema.failure);
    return schema.schema.get();
}

ParseError validityFailure(int code, const std::string& message, long line, const std::string& docPath,
                           const std::string& schemaPath) {
    ParseError e;
    e.errorCode = code > 0 ? code : 1;
    e.reason = !message.empty() ? message : "The document is not valid against " + schemaPath;
    e.url = docPath;
    if (!message.empty() && line > 0) {
        if (docPath.empty())
            e.line = line;
        else
            locateInFile(e, docPath, line, 0);
    }
    return e;
}

namespace {

constexpr int kReadOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_HUGE;

// A reader over the file from its start; null when the file cannot be read again.
libxml::TextReader readerFromStart(int fd, const std::string& url) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return nullptr;
    return libxml::TextReader(xmlReaderForFd(fd, url.c_str(), nullptr, kReadOptions));
}

ParseError unreadable(const ErrorCollector& errors) {
    return failure("", errors.any() ? errors.message() : "The document could not be read back for validation");
}

// Validation as the file is parsed, through the validator's SAX plug: nothing of the
// document is kept but the start lines of its open elements. Those give a failure the
// line a validation of the loaded tree reports, the line of the element concerned: the
// parser is at the end of an element when its content is checked, which is later in a
// text that holds line ends. The open path gives the element concerned by its path and
// number, for a document written on a few long lines.
struct StreamState {
    xmlParserCtxtPtr parser = nullptr;
    const ErrorCollector* errors = nullptr;
    std::vector<long> startLines;
    long firstErrorLine = 0;
    // The element a step concerns is the innermost open one: the element that starts, the
    // one that ends (taken off after its step), or the one holding the text.
    OpenElementPath path;
    startElementNsSAX2Func validateStart = nullptr;
    endElementNsSAX2Func validateEnd = nullptr;
    charactersSAXFunc validateText = nullptr;
};

thread_local StreamState* streamState = nullptr;

long currentLine() { return static_cast<long>(xmlSAX2GetLineNumber(streamState->parser)); }

// Runs one validator step; the first error it reports is placed on `line`.
template <class Step>
void step(long line, Step&& validate) {
    const bool before = streamState->errors->any();
    validate();
    if (!before && streamState->errors->any()) {
        streamState->firstErrorLine = line;
        streamState->path.holdInnermost();
    }
}

// After the validator: the element's line while it is open.
void keptStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int, const xmlChar**) {
    streamState->startLines.push_back(currentLine());
}
void keptEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {
    if (!streamState->startLines.empty()) streamState->startLines.pop_back();
}

const char* chars(const xmlChar* name) { return reinterpret_cast<const char*>(name); }

// Before the validator: the line its errors concern, and the element.
void startStep(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int namespaces,
               const xmlChar** declared, int attributes, int defaulted, const xmlChar** values) {
    streamState->path.start(chars(prefix), chars(localName));
    step(currentLine(), [&] {
        if (streamState->validateStart)
            streamState->validateStart(context, localName, prefix, uri, namespaces, declared, attributes, defaulted,
                                       values);
    });
}
long openLine() { return streamState->startLines.empty() ? currentLine() : streamState->startLines.back(); }
void endStep(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    step(openLine(), [&] {
        if (streamState->validateEnd) streamState->validateEnd(context, localName, prefix, uri);
    });
    streamState->path.end();
}
void textStep(void* context, const xmlChar* text, int length) {
    step(openLine(), [&] { streamState->validateText(context, text, length); });
}

int readFile(void* context, char* buffer, int length) {
    const int fd = *static_cast<int*>(context);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(length));
        if (n >= 0) return static_cast<int>(n);
        if (errno != EINTR) return -1;
    }
}

struct PlugFree {
    void operator()(xmlSchemaSAXPlugStruct* p) const noexcept { xmlSchemaSAXUnplug(p); }
};

ParseError validateStream(int fd, const std::string& url, xmlSchemaPtr schema, const std::string& schemaPath) {
    ErrorCollector errors;
    libxml::SchemaValidContext context(xmlSchemaNewValidCtxt(schema));
    if (!context) return failure("", "Out of memory while validating");
    if (::lseek(fd, 0, SEEK_SET) != 0) return unreadable(errors);
    xmlSAXHandler kept{};
    kept.initialized = XML_SAX2_MAGIC;
    kept.startElementNs = keptStart;
    kept.endElementNs = keptEnd;
    int descriptor = fd;
    libxml::ParserContext parser(
        xmlCreateIOParserCtxt(&kept, nullptr, readFile, nullptr, &descriptor, XML_CHAR_ENCODING_NONE));
    if (!parser) return failure("", "Out of memory while validating");
    xmlCtxtUseOptions(parser.get(), kReadOptions);
    if (parser->input != nullptr && parser->input->filename == nullptr)
        parser->input->filename = reinterpret_cast<char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(url.c_str())));
    {
        const std::unique_ptr<xmlSchemaSAXPlugStruct, PlugFree> plug(
            xmlSchemaSAXPlug(context.get(), &parser->sax, &parser->userData));
        if (!plug) return failure("", "Out of memory while validating");
        // The plug's handlers run the validator, then the kept ones; each is wrapped.
        StreamState state;
        state.parser = parser.get();
        state.errors = &errors;
        state.validateStart = parser->sax->startElementNs;
        state.validateEnd = parser->sax->endElementNs;
        state.validateText = parser->sax->characters;
        parser->sax->startElementNs = startStep;
        parser->sax->endElementNs = endStep;
        if (state.validateText) parser->sax->characters = textStep;
        streamState = &state;
        const int parsed = xmlParseDocument(parser.get());
        streamState = nullptr;
        if (parsed != 0 && !errors.any()) return unreadable(errors);
        if (parser->wellFormed && xmlSchemaIsValid(context.get()) == 1 && !errors.any()) return {};
        ParseError e;
        e.errorCode = errors.any() ? errors.code() : 1;
        e.reason = errors.any() ? errors.message() : "The document is not valid against " + schemaPath;
        const long line = state.firstErrorLine > 0 ? state.firstErrorLine : errors.line();
        if (errors.any() && line > 0) e.line = line;
        if (state.path.holding()) {
            e.elementPath = state.path.heldPath();
            e.elementNumbers = state.path.heldNumbers();
        }
        return e;
    }
}

}  // namespace

ParseError validateFileAgainstNamedSchema(int fd, const std::string& url, const SchemaLookup& lookup) {
    initializeLibrary();
    std::string why;
    std::string location;
    {
        // Only as far as the root element's start tag.
        ErrorCollector errors;
        const libxml::TextReader reader = readerFromStart(fd, url);
        if (!reader) return unreadable(errors);
        int read = 0;
        while ((read = xmlTextReaderRead(reader.get())) == 1 &&
               xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) {}
        if (read < 0) return unreadable(errors);
        if (read == 0) return failure("", "The document has no root element to validate");
        location = schemaLocationFrom(
            [&](const char* localName) {
                return xmlTextReaderGetAttributeNs(reader.get(), xmlName(localName), schemaInstance());
            },
            xmlTextReaderConstLocalName(reader.get()), why);
    }
    if (location.empty()) return failure("", why.empty() ? "The schema location is empty" : why);
    std::string schemaPath;
    if (!lookup.resolve(location, schemaPath, why)) return failure("", why);
    CompiledSchema& schema = compiled(schemaPath);
    if (!schema.schema) return failure("", schema.failure);

    return validateStream(fd, url, schema.schema.get(), schemaPath);
}

ParseError validateAgainstNamedSchema(xmlDocPtr doc, const std::string& docPath, const SchemaLookup& lookup) {
    ParseError refused;
    std::string schemaPath;
    xmlSchemaPtr schema =
        schemaNamedBy(doc ? xmlDocGetRootElement(doc) : nullptr, docPath, lookup, schemaPath, refused);
    if (schema == nullptr) return refused;

    ErrorCollector errors;
    libxml::SchemaValidContext context(xmlSchemaNewValidCtxt(schema));
    if (!context) return failure(docPath, "Out of memory while validating");
    int result = xmlSchemaValidateDoc(context.get(), doc);
    if (result == 0) return {};
    return validityFailure(result, errors.any() ? errors.message() : std::string(), errors.line(), docPath, schemaPath);
}

}  // namespace xmlsupport
