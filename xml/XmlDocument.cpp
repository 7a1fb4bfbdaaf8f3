// SPDX-License-Identifier: Apache-2.0
#include "xml/XmlDocument.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "io/FileDescriptor.h"
#include "io/Paths.h"
#include "io/RegularFile.h"
#include "xml/LibXml.h"
#include "xml/LoadedDocumentSupport.h"
#include "xml/SchemaValidation.h"
#include "xml/XmlErrors.h"
#include "xml/XmlParseOptions.h"

struct XmlDocument::Impl {
    // Declared before `doc` so that the document, which uses the parser's name
    // dictionary, is released first.
    libxml::ParserContext parser;
    libxml::Document doc;
    bool validateOnParse = true;
    std::string substituteName;
    std::string substitutePath;
    std::string path;
    ParseError parseError;
    bool haveValidation = false;
    ParseError validation;
    // Attribute values that are not held as one text node, and prefixed element names,
    // are put together here, so that handles can still be views.
    xmlsupport::DocumentState state;

    // Where the schema the document names is looked for: from its own directory.
    xmlsupport::SchemaLookup schemaLookup() const {
        xmlsupport::SchemaLookup lookup(directoryOf(path));
        lookup.substituteName = substituteName;
        lookup.substitutePath = substitutePath;
        return lookup;
    }

    void forget() {
        doc.reset();
        state.forgetNodes();
        haveValidation = false;
    }
};

namespace {

// Entity declarations are refused: no document of these tools needs one, and without
// them no text can be made to grow while parsing, so the libxml2 limits that would
// otherwise guard against that (and that also cap every text at 10 MB) can be lifted.
struct RefusedEntity {
    std::string name;
    long line = 0;
    bool refused = false;
};
thread_local RefusedEntity* refusedEntity = nullptr;

void refuseEntityDeclaration(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    if (refusedEntity && !refusedEntity->refused) {
        refusedEntity->refused = true;
        refusedEntity->name = name ? reinterpret_cast<const char*>(name) : "";
        refusedEntity->line = ctxt->input ? ctxt->input->line : 0;
    }
    xmlStopParser(ctxt);
}

// Files up to this size are read into memory and parsed from there (one read call, and
// the text is at hand for error positions); larger ones are read through libxml2's own
// buffer, so that the text does not add to the peak memory of the tree built from it.
constexpr off_t kLargestReadFile = off_t(64) << 20;

}  // namespace

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) { xmlsupport::initializeLibrary(); }
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlDocument::Impl& XmlDocument::impl() const {
    if (!impl_) throw ComError(status::kInvalidPointer, kXmlLayerSource, "The XML document instance does not exist");
    return *impl_;
}

void XmlDocument::setValidateOnParse(bool validate) { impl().validateOnParse = validate; }

void XmlDocument::setSchemaSubstitute(std::string name, std::string path) {
    impl().substituteName = std::move(name);
    impl().substitutePath = std::move(path);
}

namespace {

// Parses `data` (or, when it is null, the file behind `fd`) into `d`. `text` is the
// document's text for locating errors when it is at hand; otherwise the file at the
// document's path is read again for that.
bool parseInto(XmlDocument::Impl& d, const char* data, int size, int fd, std::string_view text) {
    xmlsupport::ErrorCollector errors;
    // One parser serves every load of this instance: its name dictionary then holds
    // the element names once for all the documents a run reads.
    if (!d.parser) {
        d.parser.reset(xmlNewParserCtxt());
        if (d.parser) d.parser->sax->entityDecl = refuseEntityDeclaration;
    }
    xmlParserCtxtPtr ctxt = d.parser.get();
    if (!ctxt) throw ComError(status::kOutOfMemory, kXmlLayerSource, "Out of memory while loading " + d.path);
    RefusedEntity refused;
    refusedEntity = &refused;
    struct Reset {
        ~Reset() { refusedEntity = nullptr; }
    } reset;
    libxml::Document doc(data ? xmlCtxtReadMemory(ctxt, data, size, d.path.c_str(), nullptr, xmlsupport::kParseOptions)
                              : xmlCtxtReadFd(ctxt, fd, d.path.c_str(), nullptr, xmlsupport::kParseOptions));
    const auto locate = [&](long line, long column) {
        if (data != nullptr && !text.empty())
            xmlsupport::locateInText(d.parseError, text, line, column);
        else
            xmlsupport::locateInFile(d.parseError, d.path, line, column);
    };
    if (refused.refused) {
        d.parseError.errorCode = 1;
        d.parseError.reason =
            "The document declares the entity '" + refused.name + "'; entity declarations are not accepted";
        locate(refused.line, 1);
        return false;
    }
    if (!doc || !ctxt->wellFormed || errors.any()) {
        d.parseError.errorCode = errors.code() != 0 ? errors.code() : 1;
        d.parseError.reason = errors.any() ? errors.message() : "The document could not be parsed";
        locate(errors.line(), errors.column());
        return false;
    }
    if (xmlDocGetRootElement(doc.get()) == nullptr) {
        d.parseError.errorCode = 1;
        d.parseError.reason = "The document has no root element";
        return false;
    }
    d.doc = std::move(doc);
    d.state.path = d.path;
    d.doc->_private = &d.state;
    if (d.validateOnParse) {
        d.validation = xmlsupport::validateAgainstNamedSchema(d.doc.get(), d.path, d.schemaLookup());
        d.haveValidation = true;
    }
    return true;
}

}  // namespace

bool XmlDocument::load(const std::string& path) {
    Impl& d = impl();
    d.forget();
    d.path = path;
    d.parseError = ParseError{};
    d.parseError.url = path;

    const auto refuse = [&](std::string why) {
        d.parseError.errorCode = 1;
        d.parseError.reason = std::move(why);
        return false;
    };
    const IoResult<RegularFile> opened = openRegularFile(path);
    if (!opened) return refuse(opened.error().reason);
    const FileDescriptor& file = opened.value().file;
    if (opened.value().size > kLargestReadFile) return parseInto(d, nullptr, 0, file.get(), {});
    IoResult<std::string> read = readWholeFile(file.get(), path);
    if (!read) return refuse(read.error().reason);
    const std::string text = std::move(read).value();
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return refuse("The text of " + path + " is too large");
    return parseInto(d, text.data(), static_cast<int>(text.size()), -1, text);
}

bool XmlDocument::loadMemory(std::string_view text, const std::string& name) {
    Impl& d = impl();
    d.forget();
    d.path = name;
    d.parseError = ParseError{};
    d.parseError.url = name;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        d.parseError.errorCode = 1;
        d.parseError.reason = "The text of " + name + " is too large";
        return false;
    }
    return parseInto(d, text.data(), static_cast<int>(text.size()), -1, text);
}

const ParseError& XmlDocument::parseError() const { return impl().parseError; }

ParseError XmlDocument::validate() const {
    Impl& d = impl();
    if (!d.doc) {
        ParseError e;
        e.errorCode = 1;
        e.reason = "No document is loaded";
        return e;
    }
    if (d.haveValidation) return d.validation;
    d.validation = xmlsupport::validateAgainstNamedSchema(d.doc.get(), d.path, d.schemaLookup());
    d.haveValidation = true;
    return d.validation;
}

XmlNode XmlDocument::documentElement() const {
    Impl& d = impl();
    return XmlNode(d.doc ? xmlDocGetRootElement(d.doc.get()) : nullptr);
}

std::vector<XmlNode> XmlDocument::elementsByTagName(std::string_view name) const {
    XmlNode root = documentElement();
    std::vector<XmlNode> result;
    if (root.isNull()) return result;
    if (root.name() == name) result.push_back(root);
    auto below = root.elementsByTagName(name);
    result.insert(result.end(), below.begin(), below.end());
    return result;
}

XmlNode XmlDocument::firstElementByTagName(std::string_view name) const {
    XmlNode root = documentElement();
    if (root.isNull()) return {};
    if (root.name() == name) return root;
    return root.firstElementByTagName(name);
}

const std::string& XmlDocument::path() const { return impl().path; }

namespace xmlsupport {

namespace {
DocumentState* stateOf(xmlDocPtr doc) { return doc ? static_cast<DocumentState*>(doc->_private) : nullptr; }
std::string_view measured(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}
}  // namespace

std::string_view composeAttributeValue(xmlDocPtr doc, xmlAttrPtr attr) {
    libxml::Chars value(xmlNodeListGetString(doc, attr->children, 1));
    static thread_local std::deque<std::string> orphans;
    DocumentState* d = stateOf(doc);
    auto& storage = d ? d->composedValues : orphans;
    storage.emplace_back(value ? reinterpret_cast<const char*>(value.get()) : "");
    return storage.back();
}

xmlDocPtr rawDocument(const XmlDocument& document) { return document.impl_ ? document.impl_->doc.get() : nullptr; }

std::string documentPathOf(xmlDocPtr doc) {
    if (DocumentState* d = stateOf(doc)) return d->path;
    return {};
}

std::string_view qualifiedElementName(xmlNodePtr element) {
    if (element->ns == nullptr || element->ns->prefix == nullptr) return measured(element->name);
    static thread_local std::unordered_map<const _xmlNode*, std::string> orphans;
    DocumentState* d = stateOf(element->doc);
    auto& names = d ? d->qualifiedNames : orphans;
    auto [entry, added] = names.try_emplace(element);
    if (added) entry->second = std::string(measured(element->ns->prefix)) + ":" + std::string(measured(element->name));
    return entry->second;
}

}  // namespace xmlsupport

std::string XmlDocument::serialize() const {
    Impl& d = impl();
    if (!d.doc) throw ComError(status::kInvalidPointer, kXmlLayerSource, "No document is loaded to serialize");
    // Always UTF-8, whatever the document declared: a text in the encoding it came in
    // (UTF-7, say) might not load again.
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(d.doc.get(), &text, &size, "UTF-8");
    if (text == nullptr) throw ComError(status::kOutOfMemory, kXmlLayerSource, "Out of memory serializing " + d.path);
    std::string result(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return result;
}
