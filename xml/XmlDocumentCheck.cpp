// SPDX-License-Identifier: Apache-2.0
#include "xml/XmlDocumentCheck.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <sys/types.h>

#include <cstring>
#include <limits>
#include <vector>

#include "failure/Interruption.h"
#include "io/FileDescriptor.h"
#include "io/FileVersion.h"
#include "io/Paths.h"
#include "io/RegularFile.h"
#include "xml/LibXml.h"
#include "xml/ParseLimits.h"
#include "xml/SchemaValidation.h"
#include "xml/XmlErrors.h"
#include "xml/XmlInput.h"
#include "xml/XmlParseOptions.h"

// What the callbacks of one pass note; the parser context's _private points here.
struct XmlDocumentCheck::Pass {
    bool stopAtRoot = false;
    bool sawRoot = false;
    // The errors of the parse, and whether there were any before it stopped at the root.
    const xmlsupport::ErrorCollector* errors = nullptr;
    bool faultBeforeStop = false;
    // The root element with its schema instance attributes only (where the schema is
    // named), when asked for.
    bool keepRoot = false;
    std::unique_ptr<xmlNode, void (*)(xmlNodePtr)> root{nullptr, xmlFreeNode};
    xmlSchemaPtr schema = nullptr;
    std::string schemaPath;
    // While validating: the lines of the start tags of the open elements (as a loaded
    // tree has them), the innermost last, so that a validity error names the line of its
    // element, as the validation of a loaded tree does. An element closed is taken off
    // only at the next event, since the schema checks the element after its end is seen.
    std::vector<long> openLines;
    bool closing = false;
    bool refused = false;
    std::string refusedEntity;
    long refusedLine = 0;
    ParseLimits* limits = nullptr;
};

namespace {

using Pass = XmlDocumentCheck::Pass;

Pass& passOf(void* context) { return *static_cast<Pass*>(static_cast<xmlParserCtxtPtr>(context)->_private); }

void refuseEntity(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    Pass& pass = passOf(context);
    if (!pass.refused) {
        pass.refused = true;
        pass.refusedEntity = name ? reinterpret_cast<const char*>(name) : "";
        pass.refusedLine = ctxt->input ? ctxt->input->line : 0;
    }
    xmlStopParser(ctxt);
}

// An element's start: its line noted while validating; the root's start noted (with the
// attributes that name a schema), and the pass ends there when only the prolog is checked.
void elementStart(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int namespaceCount,
                  const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    Pass& pass = passOf(context);
    if (!pass.limits->acceptElement(static_cast<xmlParserCtxtPtr>(context), namespaceCount, attributeCount)) return;
    if (pass.schema != nullptr) {
        if (pass.closing) pass.openLines.pop_back();
        pass.closing = false;
        const auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
        pass.openLines.push_back(ctxt->input ? ctxt->input->line : 0);
    }
    if (pass.sawRoot) return;
    pass.sawRoot = true;
    if (pass.keepRoot) {
        pass.root.reset(xmlNewNode(nullptr, localName));
        const auto* instance = reinterpret_cast<const xmlChar*>(xmlsupport::kSchemaInstanceNamespace);
        for (int i = 0; pass.root && i < attributeCount; ++i) {
            const xmlChar** a = attributes + 5 * i;
            if (a[2] == nullptr || !xmlStrEqual(a[2], instance)) continue;
            xmlNsPtr ns = xmlSearchNsByHref(nullptr, pass.root.get(), instance);
            if (ns == nullptr) ns = xmlNewNs(pass.root.get(), instance, a[1]);
            libxml::Chars value(xmlStrndup(a[3], static_cast<int>(a[4] - a[3])));
            xmlNewNsProp(pass.root.get(), ns, a[0], value.get());
        }
    }
    if (pass.stopAtRoot) {
        pass.faultBeforeStop = pass.errors != nullptr && pass.errors->any();
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    }
}

void elementEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Pass& pass = passOf(context);
    if (pass.closing) pass.openLines.pop_back();
    pass.closing = true;
}

// Where a validity error is: validation while parsing has no nodes whose lines it could
// report, so the line of the element in work is given.
int elementPosition(void* context, const char** file, unsigned long* line) {
    const auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    if (ctxt == nullptr || ctxt->input == nullptr) return -1;
    const Pass& pass = passOf(context);
    if (file) *file = ctxt->input->filename;
    if (line) *line = static_cast<unsigned long>(pass.openLines.empty() ? ctxt->input->line : pass.openLines.back());
    return 0;
}

void noteValidityError(void* collector, xmlErrorPtr error) {
    static_cast<xmlsupport::ErrorCollector*>(collector)->record(error);
}

// Unplugs the schema from the parser before the parser goes: the plug owns the SAX
// handler the parser then points at.
struct SchemaPlug {
    xmlSchemaSAXPlugPtr plug = nullptr;
    ~SchemaPlug() {
        if (plug) xmlSchemaSAXUnplug(plug);
    }
};

}  // namespace

XmlDocumentCheck::XmlDocumentCheck() { xmlsupport::initializeLibrary(); }
XmlDocumentCheck::~XmlDocumentCheck() = default;

bool XmlDocumentCheck::run(const std::string& path, Pass& pass) {
    parseError_ = ParseError{};
    parseError_.url = path;
    const IoResult<RegularFile> opened = openRegularFile(path);
    if (!opened) {
        parseError_.errorCode = 1;
        parseError_.reason = opened.error().reason;
        return false;
    }
    const FileDescriptor& file = opened.value().file;
    // Every pass of one call must read the same file in the same state.
    const FileVersion seen = FileVersion::of(file.get());
    if (firstPass_)
        version_ = seen;
    else if (!version_.sameAs(seen))
        version_ = FileVersion{};
    firstPass_ = false;

    // The input outlives the parser that reads it.
    ParseLimits limits;
    pass.limits = &limits;
    XmlInput input(limits, std::numeric_limits<std::size_t>::max());
    xmlsupport::ErrorCollector validity;
    xmlsupport::ErrorCollector errors;
    libxml::ParserContext parser(xmlNewParserCtxt());
    xmlParserCtxtPtr ctxt = parser.get();
    if (!ctxt || !ctxt->sax) {
        parseError_.errorCode = 1;
        parseError_.reason = "Out of memory while reading " + path;
        return false;
    }
    // Nothing is built: the only callbacks note the root and refuse entity declarations.
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.entityDecl = refuseEntity;
    handler.startElementNs = elementStart;
    if (pass.schema != nullptr) handler.endElementNs = elementEnd;
    *ctxt->sax = handler;
    ctxt->_private = &pass;
    pass.errors = &errors;

    libxml::SchemaValidContext validation;
    SchemaPlug plug;
    if (pass.schema != nullptr) {
        validation.reset(xmlSchemaNewValidCtxt(pass.schema));
        if (validation) {
            xmlSchemaSetValidStructuredErrors(validation.get(), noteValidityError, &validity);
            xmlSchemaValidateSetLocator(validation.get(), elementPosition, ctxt);
            plug.plug = xmlSchemaSAXPlug(validation.get(), &ctxt->sax, &ctxt->userData);
        }
        if (!plug.plug) {
            parseError_.errorCode = 1;
            parseError_.reason = "Out of memory while validating " + path;
            return false;
        }
    }
    input.reset(file.get());
    input.attach(ctxt);
    libxml::Document built(
        xmlCtxtReadIO(ctxt, XmlInput::read, nullptr, &input, path.c_str(), nullptr, xmlsupport::kParseOptions));

    // A parse cut short by a signal or at a limit is reported as such, not by what the
    // parser made of the shortened input.
    if (input.interrupted()) checkInterruption();
    if (limits.exceeded()) limits.fail(path);
    if (input.readError() != 0) {
        parseError_.errorCode = 1;
        parseError_.reason = "Cannot read " + path + ": " + std::strerror(input.readError());
        return false;
    }
    if (pass.refused) {
        parseError_.errorCode = 1;
        parseError_.reason =
            "The document declares the entity '" + pass.refusedEntity + "'; entity declarations are not accepted";
        xmlsupport::locateInFile(parseError_, path, pass.refusedLine, 1);
        return false;
    }
    // A pass that stopped itself at the root has seen all it was to see.
    const bool stopped = pass.stopAtRoot && pass.sawRoot;
    if (stopped ? pass.faultBeforeStop : (!ctxt->wellFormed || errors.any())) {
        parseError_.errorCode = errors.code() != 0 ? errors.code() : 1;
        parseError_.reason = errors.any() ? errors.message() : "The document could not be parsed";
        xmlsupport::locateInFile(parseError_, path, errors.line(), errors.column());
        return false;
    }
    if (validation && (validity.any() || xmlSchemaIsValid(validation.get()) != 1))
        validationError_ = xmlsupport::validityFailure(validity.code(), validity.any() ? validity.message() : "",
                                                       validity.line(), path, pass.schemaPath);
    return true;
}

void XmlDocumentCheck::begin() noexcept {
    validationError_ = ParseError{};
    version_ = FileVersion{};
    firstPass_ = true;
}

bool XmlDocumentCheck::checkProlog(const std::string& path) {
    begin();
    Pass pass;
    pass.stopAtRoot = true;
    return run(path, pass);
}

xmlSchemaPtr XmlDocumentCheck::schemaOf(const std::string& path, const std::string& schemaFallbackDir,
                                        std::string& schemaPath) {
    // The schema is named on the root element: the document is read up to it.
    Pass prolog;
    prolog.stopAtRoot = true;
    prolog.keepRoot = true;
    if (!run(path, prolog)) return nullptr;
    ParseError refused;
    xmlSchemaPtr schema =
        xmlsupport::schemaNamedBy(prolog.root.get(), path, {directoryOf(path), schemaFallbackDir}, schemaPath, refused);
    if (schema == nullptr) validationError_ = refused;
    return schema;
}

xmlSchemaPtr XmlDocumentCheck::namedSchema(const std::string& path, const std::string& schemaFallbackDir) {
    begin();
    std::string schemaPath;
    return schemaOf(path, schemaFallbackDir, schemaPath);
}

bool XmlDocumentCheck::check(const std::string& path, bool validate, const std::string& schemaFallbackDir) {
    begin();
    Pass pass;
    if (validate) {
        pass.schema = schemaOf(path, schemaFallbackDir, pass.schemaPath);
        if (parseError_.failed()) return false;
        // Without a schema the document is still read to its end: not being well formed
        // is reported before not being valid.
    }
    if (!run(path, pass)) {
        validationError_ = ParseError{};
        return false;
    }
    return true;
}
