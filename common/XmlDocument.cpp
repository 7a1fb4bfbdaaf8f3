#include "common/XmlDocument.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>

#include "common/LoadedDocumentSupport.h"
#include "common/SchemaValidation.h"
#include "common/XmlErrors.h"

struct XmlDocument::Impl {
    struct DocDeleter {
        void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
    };
    struct ParserDeleter {
        void operator()(xmlParserCtxtPtr p) const { xmlFreeParserCtxt(p); }
    };
    // Declared before `doc` so that the document, which uses the parser's name
    // dictionary, is released first.
    std::unique_ptr<xmlParserCtxt, ParserDeleter> parser;
    std::unique_ptr<xmlDoc, DocDeleter> doc;
    bool validateOnParse = true;
    std::string path;
    ParseError parseError;
    bool haveValidation = false;
    ParseError validation;
    // Attribute values that are not held as one text node, and prefixed names, are
    // put together here, so that handles can still be views.
    std::deque<std::string> composedValues;
    // What the document keeps for the elements it was asked about.
    std::deque<xmlsupport::ElementExtras> elementExtras;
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

// Opens a file for parsing: a missing or unreadable file, or a directory, gets a
// reason that says which and why. libxml2 then reads it through its own buffer, so
// the file is never held in memory a second time.
class InputFile {
public:
    static constexpr off_t kLargestMappedFile = off_t(64) << 20;

    ~InputFile() {
        if (mapped_ != nullptr) ::munmap(mapped_, size_);
        if (fd_ >= 0) ::close(fd_);
    }
    bool open(const std::string& path, std::string& why) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            why = "Cannot open " + path + ": " + std::strerror(errno);
            return false;
        }
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
            why = "Cannot load " + path + ": it is a directory";
            return false;
        }
        // A regular file of moderate size is mapped and parsed in place: no copy and
        // no read call per few kilobytes. Anything else (a pipe, a device, a large
        // file, whose mapped pages would add to the peak memory of the tree built
        // from it) is read through libxml2's own buffer.
        if (S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kLargestMappedFile) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
            if (p != MAP_FAILED) {
                mapped_ = p;
                size_ = static_cast<std::size_t>(info.st_size);
            }
        }
        return true;
    }
    int fd() const { return fd_; }
    const char* data() const { return static_cast<const char*>(mapped_); }
    int size() const { return static_cast<int>(size_); }

private:
    int fd_ = -1;
    void* mapped_ = nullptr;
    std::size_t size_ = 0;
};

std::string directoryOf(const std::string& path) {
    std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

}  // namespace

HRESULT XmlDocument::create(XmlDocument& out) {
    xmlsupport::initializeLibrary();
    out.impl_ = std::make_shared<Impl>();
    return status::kOk;
}

XmlDocument::Impl& XmlDocument::impl() const {
    if (!impl_) throw ComError(status::kInvalidPointer, kXmlLayerSource, "The XML document instance does not exist");
    return *impl_;
}

void XmlDocument::setAsync(bool) { impl(); }

void XmlDocument::setValidateOnParse(bool validate) { impl().validateOnParse = validate; }

bool XmlDocument::load(const std::string& path) {
    Impl& d = impl();
    d.doc.reset();
    d.composedValues.clear();
    d.elementExtras.clear();
    d.haveValidation = false;
    d.path = path;
    d.parseError = ParseError{};
    d.parseError.url = path;

    InputFile input;
    std::string why;
    if (!input.open(path, why)) {
        d.parseError.errorCode = 1;
        d.parseError.reason = why;
        return false;
    }
    xmlsupport::ErrorCollector errors;
    // One parser serves every load of this instance: its name dictionary then holds
    // the element names once for all the documents a run reads.
    if (!d.parser) {
        d.parser.reset(xmlNewParserCtxt());
        if (d.parser) d.parser->sax->entityDecl = refuseEntityDeclaration;
    }
    xmlParserCtxtPtr ctxt = d.parser.get();
    if (!ctxt) throw ComError(status::kOutOfMemory, kXmlLayerSource, "Out of memory while loading " + path);
    RefusedEntity refused;
    refusedEntity = &refused;
    struct Reset {
        ~Reset() { refusedEntity = nullptr; }
    } reset;
    // No network, no DTD loading, no entity substitution from outside; line
    // numbers past 65535 kept for messages. Texts of any length (entity declarations
    // being refused, see above). Short texts are kept inside their node (one
    // allocation less per text node); that is safe because a loaded tree is only
    // read, never changed.
    const int options =
        XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOXINCNODE | XML_PARSE_COMPACT | XML_PARSE_HUGE;
    xmlDocPtr doc = input.data() ? xmlCtxtReadMemory(ctxt, input.data(), input.size(), path.c_str(), nullptr, options)
                                 : xmlCtxtReadFd(ctxt, input.fd(), path.c_str(), nullptr, options);
    if (refused.refused) {
        if (doc) xmlFreeDoc(doc);
        d.parseError.errorCode = 1;
        d.parseError.reason = "The document declares the entity '" + refused.name +
                              "'; entity declarations are not accepted";
        xmlsupport::locateInFile(d.parseError, path, refused.line, 1);
        return false;
    }
    if (doc == nullptr || !ctxt->wellFormed || errors.any()) {
        if (doc) xmlFreeDoc(doc);
        d.parseError.errorCode = errors.code() != 0 ? errors.code() : 1;
        d.parseError.reason = errors.any() ? errors.message() : "The document could not be parsed";
        xmlsupport::locateInFile(d.parseError, path, errors.line(), errors.column());
        return false;
    }
    if (xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        d.parseError.errorCode = 1;
        d.parseError.reason = "The document has no root element";
        return false;
    }
    d.doc.reset(doc);
    doc->_private = &d;
    if (d.validateOnParse) {
        d.validation = xmlsupport::validateAgainstNamedSchema(doc, path, directoryOf(path));
        d.haveValidation = true;
    }
    return true;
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
    d.validation = xmlsupport::validateAgainstNamedSchema(d.doc.get(), d.path, directoryOf(d.path));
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
std::deque<std::string>& storageOf(xmlDocPtr doc) {
    if (doc && doc->_private) return static_cast<XmlDocument::Impl*>(doc->_private)->composedValues;
    static thread_local std::deque<std::string> orphans;
    return orphans;
}
}  // namespace

std::string_view composeAttributeValue(xmlDocPtr doc, xmlAttrPtr attr) {
    struct Free {
        void operator()(xmlChar* p) const { xmlFree(p); }
    };
    std::unique_ptr<xmlChar, Free> value(xmlNodeListGetString(doc, attr->children, 1));
    auto& storage = storageOf(doc);
    storage.emplace_back(value ? reinterpret_cast<const char*>(value.get()) : "");
    return storage.back();
}

std::string documentPathOf(xmlDocPtr doc) {
    if (doc && doc->_private) return static_cast<XmlDocument::Impl*>(doc->_private)->path;
    return {};
}

namespace {
ElementExtras& extrasOf(xmlNodePtr element) {
    // The node's application pointer leads to what the document keeps for it.
    if (element->_private == nullptr) {
        static thread_local std::deque<ElementExtras> orphans;
        auto* d = element->doc ? static_cast<XmlDocument::Impl*>(element->doc->_private) : nullptr;
        auto& extras = d ? d->elementExtras : orphans;
        extras.emplace_back();
        element->_private = &extras.back();
    }
    return *static_cast<ElementExtras*>(element->_private);
}

std::string_view measured(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}
}  // namespace

std::string_view qualifiedElementName(xmlNodePtr element) {
    if (element->ns == nullptr || element->ns->prefix == nullptr) return measured(element->name);
    auto& extras = extrasOf(element);
    if (!extras.hasQualifiedName) {
        extras.qualifiedName = std::string(measured(element->ns->prefix)) + ":" + std::string(measured(element->name));
        extras.hasQualifiedName = true;
    }
    return extras.qualifiedName;
}

const std::vector<AttributeEntry>& buildAttributeTable(xmlNodePtr element) {
    auto& extras = extrasOf(element);
    if (extras.hasAttributes) return extras.attributes;
    auto& storage = storageOf(element->doc);
    for (xmlAttrPtr a = element->properties; a; a = a->next) {
        AttributeEntry entry;
        if (a->ns && a->ns->prefix) {
            storage.push_back(std::string(measured(a->ns->prefix)) + ":" + std::string(measured(a->name)));
            entry.name = storage.back();
        } else {
            entry.name = measured(a->name);
        }
        xmlNodePtr c = a->children;
        if (c == nullptr) entry.value = std::string_view();
        else if (c->next == nullptr && c->type == XML_TEXT_NODE) entry.value = measured(c->content);
        else entry.value = composeAttributeValue(element->doc, a);
        extras.attributes.push_back(entry);
    }
    extras.hasAttributes = true;
    return extras.attributes;
}

}  // namespace xmlsupport
