/*
 * Validates a parsed document against the schema that its root element names. The location is read
 * from the root's attributes, resolved to a path, and looked up in a process-wide table of
 * compiled schemas before libxml2 walks the document. Each step that fails ends the run with a
 * ParseError naming the document, while a default ParseError means valid.
 */
#include "common/SchemaValidation.h"

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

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
    // Declared after document, so it is destroyed before the tree it was made from.
    libxml::Schema schema;
    std::string failure;  // why it could not be compiled, when schema is null
};

// Entries are never removed and map nodes do not move, so the returned reference stays good as the
// table grows. An entry that records a failure is kept as well: a later call for that path gets
// the same text without another attempt.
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
    // Without a parser context the schema stays null and takes the failure branch below, which
    // then has no collected message to add.
    if (parser) entry.schema.reset(xmlSchemaParse(parser.get()));
    if (!entry.schema) {
        std::ostringstream why;
        why << "The schema " << path << " could not be read or compiled";
        if (errors.any()) {
            why << ": " << errors.message();
            // The position may lie in an included file, so the collector's file name is preferred
            // and path only fills in when it has none.
            if (errors.line() > 0)
                why << " (" << (errors.file().empty() ? path : errors.file()) << " line " << errors.line() << ")";
        }
        entry.failure = why.str();
    }
    return cache.emplace(path, std::move(entry)).first->second;
}

// noNamespaceSchemaLocation wins when both attributes are present. If it is present but empty, the
// result is empty and why stays untouched, which schemaNamedBy reports as an empty location.
std::string schemaLocationOf(xmlNodePtr root, std::string& why) {
    const auto* ns = reinterpret_cast<const xmlChar*>(kSchemaInstanceNamespace);
    libxml::Chars value(xmlGetNsProp(root, reinterpret_cast<const xmlChar*>("noNamespaceSchemaLocation"), ns));
    if (value) return reinterpret_cast<const char*>(value.get());
    value.reset(xmlGetNsProp(root, reinterpret_cast<const xmlChar*>("schemaLocation"), ns));
    if (value) {
        // Pairs of namespace name and location: the first location is used.
        std::istringstream pairs(reinterpret_cast<const char*>(value.get()));
        std::string name, location;
        // "urn:a a.xsd urn:b b.xsd" gives "a.xsd"; "urn:a" alone has no second word and is
        // refused.
        if (pairs >> name >> location) return location;
        why = "The xsi:schemaLocation attribute of the root element holds no location";
        return {};
    }
    why = std::string("The document names no schema: its root element <") + reinterpret_cast<const char*>(root->name) +
          "> has no xsi:noNamespaceSchemaLocation attribute";
    return {};
}

ParseError failure(const std::string& docPath, std::string reason) {
    ParseError e;
    e.errorCode = 1;
    e.reason = std::move(reason);
    e.url = docPath;
    return e;
}

}  // namespace

// The returned schema belongs to the table in compiled(), so callers must not free it. On null,
// result holds the reason.
xmlSchemaPtr schemaNamedBy(xmlNodePtr root, const std::string& docPath, const std::string& baseDir,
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
    if (!resolveSchemaLocation(location, baseDir, schemaPath, why)) {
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
    // libxml2 returns -1 for an internal error; it becomes 1, so the code of a failure is always
    // positive.
    e.errorCode = code > 0 ? code : 1;
    e.reason = !message.empty() ? message : "The document is not valid against " + schemaPath;
    e.url = docPath;
    // A line is given only along with the message it belongs to. Without a document path there is
    // no file to point into, so just the number is stored.
    if (!message.empty() && line > 0) {
        if (docPath.empty())
            e.line = line;
        else
            locateInFile(e, docPath, line, 0);
    }
    return e;
}

// A null doc is allowed and is reported as a document without a root element.
ParseError validateAgainstNamedSchema(xmlDocPtr doc, const std::string& docPath, const std::string& baseDir) {
    ParseError refused;
    std::string schemaPath;
    xmlSchemaPtr schema =
        schemaNamedBy(doc ? xmlDocGetRootElement(doc) : nullptr, docPath, baseDir, schemaPath, refused);
    if (schema == nullptr) return refused;

    // Created once the schema is at hand, so that it gathers messages of the validation and not
    // those of compiling.
    ErrorCollector errors;
    libxml::SchemaValidContext context(xmlSchemaNewValidCtxt(schema));
    if (!context) return failure(docPath, "Out of memory while validating");
    int result = xmlSchemaValidateDoc(context.get(), doc);
    // The validator's return value decides, not the collector: messages gathered alongside a 0 do
    // not make the document invalid.
    if (result == 0) return {};
    return validityFailure(result, errors.any() ? errors.message() : std::string(), errors.line(), docPath, schemaPath);
}

}  // namespace xmlsupport
