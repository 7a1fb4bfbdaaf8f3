#include "common/SchemaValidation.h"

#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <sstream>

#include "common/LibXml.h"
#include "common/LoadedDocumentSupport.h"
#include "common/XmlDocument.h"
#include "common/XmlErrors.h"

namespace xmlsupport {

namespace {

struct CompiledSchema {
    // The schema document stays with the schema made from it.
    XmlDocument document;
    libxml::Schema schema;
    std::string failure;  // why it could not be compiled, when schema is null
};

CompiledSchema& compiled(const std::string& path) {
    static std::map<std::string, CompiledSchema> cache;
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

ParseError validateAgainstNamedSchema(xmlDocPtr doc, const std::string& docPath, const std::string& baseDir) {
    xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (root == nullptr) return failure(docPath, "The document has no root element to validate");
    std::string why;
    std::string location = schemaLocationOf(root, why);
    if (location.empty()) return failure(docPath, why.empty() ? "The schema location is empty" : why);
    std::string schemaPath;
    if (!resolveSchemaLocation(location, baseDir, schemaPath, why)) return failure(docPath, why);
    CompiledSchema& schema = compiled(schemaPath);
    if (!schema.schema) return failure(docPath, schema.failure);

    ErrorCollector errors;
    libxml::SchemaValidContext context(xmlSchemaNewValidCtxt(schema.schema.get()));
    if (!context) return failure(docPath, "Out of memory while validating");
    int result = xmlSchemaValidateDoc(context.get(), doc);
    if (result == 0) return {};
    ParseError e;
    e.errorCode = result > 0 ? result : 1;
    e.reason = errors.any() ? errors.message() : "The document is not valid against " + schemaPath;
    e.url = docPath;
    if (errors.any() && errors.line() > 0) {
        if (docPath.empty())
            e.line = errors.line();
        else
            locateInFile(e, docPath, errors.line(), 0);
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

}  // namespace

ParseError validateFileAgainstNamedSchema(int fd, const std::string& url, const std::string& baseDir) {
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
    if (!resolveSchemaLocation(location, baseDir, schemaPath, why)) return failure("", why);
    CompiledSchema& schema = compiled(schemaPath);
    if (!schema.schema) return failure("", schema.failure);

    ErrorCollector errors;
    // The context outlives the reader that uses it.
    libxml::SchemaValidContext context(xmlSchemaNewValidCtxt(schema.schema.get()));
    if (!context) return failure("", "Out of memory while validating");
    const libxml::TextReader reader = readerFromStart(fd, url);
    if (!reader) return unreadable(errors);
    if (xmlTextReaderSchemaValidateCtxt(reader.get(), context.get(), 0) != 0)
        return failure("", "Out of memory while validating");
    int read = 0;
    while ((read = xmlTextReaderRead(reader.get())) == 1) {}
    if (read == 0 && xmlSchemaIsValid(context.get()) == 1 && !errors.any()) return {};
    if (read < 0 && !errors.any()) return unreadable(errors);
    ParseError e;
    e.errorCode = errors.any() ? errors.code() : 1;
    e.reason = errors.any() ? errors.message() : "The document is not valid against " + schemaPath;
    if (errors.any() && errors.line() > 0) e.line = errors.line();
    return e;
}

}  // namespace xmlsupport
