#include "common/OutputDocument.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/ByteSink.h"
#include "common/CodePage.h"
#include "common/FileDescriptor.h"
#include "common/LibXml.h"
#include "common/PrintableText.h"
#include "common/SchemaValidation.h"
#include "common/Utf8.h"
#include "common/XmlErrors.h"

namespace {

// Builds an XML document as text while it is appended to, holding only the path of open elements
// as structure, and keeps the finished bytes in memory or sends them to a file in blocks.
// Appending to an element first closes everything below it, so additions must come in document
// order: an element's attributes, then its content, then its later siblings. A start tag is held
// back until the element gets content or ends, which is when its attributes are written. Saving or
// validating a streamed document completes it, while one in memory stays open to additions.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

enum class Kind : std::uint8_t { Document, Element, Text };

struct Node {
    std::uint32_t firstChild = kNone;
    std::uint32_t lastChild = kNone;
    std::uint32_t nextSibling = kNone;
    std::uint32_t firstAttribute = kNone;
    std::size_t offset = 0;  // name (elements) or text, in the string pool
    std::uint32_t size = 0;
    Kind kind = Kind::Element;
};

struct Attribute {
    std::size_t nameOffset;
    std::uint32_t nameSize;
    std::size_t valueOffset;
    std::uint32_t valueSize;
    std::uint32_t next;
};

// Every byte from 0x80 up passes here as part of a multi-byte character; isXmlName then checks the
// whole name as UTF-8.
bool isNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) {
    // A colon is accepted after the first character, so prefixed names such as "xmlns:xsi" pass.
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

bool isXmlName(std::string_view name) {
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!isNameChar(static_cast<unsigned char>(c))) return false;
    return utf8::isValid(name);
}

// Characters XML 1.0 cannot carry at all, even as references: C0 controls other
// than tab, line feed and carriage return, and U+FFFE/U+FFFF.
std::size_t firstForbiddenCharacter(std::string_view utf8) {
    // Gives the byte offset of the first such character, or npos when there is none.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
        // U+FFFE and U+FFFF are the UTF-8 bytes EF BF BE and EF BF BF. A sequence cut short at the
        // end of the text is not matched here.
        if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(utf8[i + 2]) == 0xBE || static_cast<unsigned char>(utf8[i + 2]) == 0xBF))
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

struct OutputDocument::Impl {
    std::vector<Node> nodes;
    std::vector<Attribute> attributes;
    std::string pool;
    bool declaration = false;
    std::string savedDirectory;  // where the document was last saved

    Impl() {
        nodes.reserve(1024);
        Node doc;
        doc.kind = Kind::Document;
        nodes.push_back(doc);
    }

    std::string_view str(std::size_t offset, std::uint32_t size) const {
        return std::string_view(pool).substr(offset, size);
    }

    std::uint32_t store(std::string_view s) {
        if (s.size() > 0xFFFFFFF0u) throw ComError(status::kOutOfMemory, kXmlLayerSource, "A text is too large");
        pool.append(s);
        return static_cast<std::uint32_t>(s.size());
    }

    Node& element(NodeId id, const char* operation) {
        if (id >= nodes.size() || nodes[id].kind != Kind::Element)
            throw ComError(status::kInvalidPointer, kXmlLayerSource,
                           std::string(operation) + " called on a node that is not an element of this document");
        return nodes[id];
    }

    void link(NodeId parent, NodeId child) {
        Node& p = nodes[parent];
        if (p.lastChild == kNone)
            p.firstChild = child;
        else
            nodes[p.lastChild].nextSibling = child;
        p.lastChild = child;
    }

    NodeId newNode(Kind kind, std::size_t offset, std::uint32_t size) {
        if (nodes.size() >= kNone - 1) throw ComError(status::kOutOfMemory, kXmlLayerSource, "Too many nodes");
        Node n;
        n.kind = kind;
        n.offset = offset;
        n.size = size;
        nodes.push_back(n);
        return static_cast<NodeId>(nodes.size() - 1);
    }

    Attribute* findAttribute(NodeId id, std::string_view name) {
        for (std::uint32_t a = nodes[id].firstAttribute; a != kNone; a = attributes[a].next)
            if (str(attributes[a].nameOffset, attributes[a].nameSize) == name) return &attributes[a];
        return nullptr;
    }

    void putAttribute(NodeId id, std::string_view name, std::string_view value) {
        if (firstForbiddenCharacter(value) != std::string_view::npos || !utf8::isValid(value))
            throw ComError(status::kInvalidArgument, kXmlLayerSource,
                           "The value of attribute " + std::string(name) + " on element <" +
                               std::string(str(nodes[id].offset, nodes[id].size)) +
                               "> holds characters that XML cannot carry: " + printableText(value));
        if (Attribute* existing = findAttribute(id, name)) {
            existing->valueOffset = pool.size();
            existing->valueSize = store(value);
            return;
        }
        Attribute a{pool.size(), 0, 0, 0, kNone};
        a.nameSize = store(name);
        a.valueOffset = pool.size();
        a.valueSize = store(value);
        // Attributes keep the order in which they were set.
        attributes.push_back(a);
        auto index = static_cast<std::uint32_t>(attributes.size() - 1);
        std::uint32_t* slot = &nodes[id].firstAttribute;
        while (*slot != kNone) slot = &attributes[*slot].next;
        *slot = index;
    }

    static void escape(ByteSink& out, std::string_view text, bool inAttribute) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char* replacement = nullptr;
            switch (text[i]) {
                case '&': replacement = "&amp;"; break;
                case '<': replacement = "&lt;"; break;
                case '>': replacement = "&gt;"; break;
                // A carriage return is kept as a reference: a parser would turn a
                // literal one into a line feed.
                case '\r': replacement = "&#13;"; break;
                case '"':
                    if (inAttribute) replacement = "&quot;";
                    break;
                case '\t':
                    if (inAttribute) replacement = "&#9;";
                    break;
                case '\n':
                    if (inAttribute) replacement = "&#10;";
                    break;
                default: break;
            }
            if (replacement) {
                out.append(text.substr(start, i - start));
                out.append(replacement);
                start = i + 1;
            }
        }
        out.append(text.substr(start));
    }

    void write(ByteSink& out) const {
        if (declaration) out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        // Iterative walk: the stack holds the elements whose end tag is due.
        std::vector<std::uint32_t> open;
        std::uint32_t current = nodes[0].firstChild;
        while (current != kNone) {
            const Node& n = nodes[current];
            if (n.kind == Kind::Text) {
                escape(out, str(n.offset, n.size), false);
            } else {
                out.push('<');
                out.append(str(n.offset, n.size));
                for (std::uint32_t a = n.firstAttribute; a != kNone; a = attributes[a].next) {
                    out.push(' ');
                    out.append(str(attributes[a].nameOffset, attributes[a].nameSize));
                    out.append("=\"");
                    escape(out, str(attributes[a].valueOffset, attributes[a].valueSize), true);
                    out.push('"');
                }
                if (n.firstChild == kNone) {
                    out.append("/>");
                } else {
                    out.push('>');
                    open.push_back(current);
                    current = n.firstChild;
                    continue;
                }
            }
            // Next node: the sibling, or close elements until one has a sibling.
            current = n.nextSibling;
            while (current == kNone && !open.empty()) {
                const Node& closing = nodes[open.back()];
                out.append("</");
                out.append(str(closing.offset, closing.size));
                out.push('>');
                current = closing.nextSibling;
                open.pop_back();
            }
        }
        if (nodes[0].firstChild != kNone) out.push('\n');
    }
};

OutputDocument::OutputDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because destroying the owning pointer needs the full type.
OutputDocument::~OutputDocument() = default;
// The object moved from has no Impl left, so it may only be destroyed or assigned to.
OutputDocument::OutputDocument(OutputDocument&&) noexcept = default;
OutputDocument& OutputDocument::operator=(OutputDocument&&) noexcept = default;

void OutputDocument::appendDeclaration() { impl_->declaration = true; }

OutputDocument::NodeId OutputDocument::appendElement(NodeId parent, std::string_view name) {
    Impl& d = *impl_;
    if (parent != kDocumentNode) d.element(parent, "appendChild");
    if (!isXmlName(name))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The element name '" + printableText(name) + "' is not a valid XML name");
    if (parent == kDocumentNode && d.nodes[0].firstChild != kNone)
        throw ComError(status::kFail, kXmlLayerSource,
                       "The document already has a root element; <" + std::string(name) + "> cannot be added");
    std::size_t offset = d.pool.size();
    std::uint32_t size = d.store(name);
    NodeId id = d.newNode(Kind::Element, offset, size);
    d.link(parent, id);
    return id;
}

void OutputDocument::appendText(NodeId element, std::string_view utf8) {
    Impl& d = *impl_;
    d.element(element, "appendChild");
    std::size_t bad = firstForbiddenCharacter(utf8);
    if (bad != std::string_view::npos || !utf8::isValid(utf8))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The text of element <" + std::string(elementName(element)) +
                           "> holds characters that XML cannot carry: " + printableText(utf8));
    std::size_t offset = d.pool.size();
    std::uint32_t size = d.store(utf8);
    d.link(element, d.newNode(Kind::Text, offset, size));
}

void OutputDocument::appendLocalText(NodeId element, std::string_view local) {
    Impl& d = *impl_;
    d.element(element, "appendChild");
    std::size_t offset = d.pool.size();
    if (!CodePage::appendUtf8(local, d.pool)) {
        d.pool.resize(offset);
        throw ComError(status::kNoUnicodeTranslation, kXmlLayerSource,
                       "The value '" + printableText(local) + "' of element <" + std::string(elementName(element)) +
                           "> is not valid text in the code page " + CodePage::name());
    }
    std::string_view added = std::string_view(d.pool).substr(offset);
    if (firstForbiddenCharacter(added) != std::string_view::npos) {
        std::string shown = printableText(added);
        d.pool.resize(offset);
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The value '" + shown + "' of element <" + std::string(elementName(element)) +
                           "> holds characters that XML cannot carry");
    }
    auto size = static_cast<std::uint32_t>(added.size());
    d.link(element, d.newNode(Kind::Text, offset, size));
}

void OutputDocument::setAttribute(NodeId element, std::string_view name, std::string_view utf8Value) {
    impl_->element(element, "setAttribute");
    if (!isXmlName(name))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The attribute name '" + printableText(name) + "' is not a valid XML name");
    impl_->putAttribute(element, name, utf8Value);
}

void OutputDocument::setSchemaInstanceAttribute(NodeId element, std::string_view localName,
                                                std::string_view utf8Value) {
    impl_->element(element, "setAttributeNode");
    if (!impl_->findAttribute(element, "xmlns:xsi"))
        impl_->putAttribute(element, "xmlns:xsi", xmlsupport::kSchemaInstanceNamespace);
    impl_->putAttribute(element, "xsi:" + std::string(localName), utf8Value);
}

std::string_view OutputDocument::elementName(NodeId element) const {
    if (element >= impl_->nodes.size() || impl_->nodes[element].kind != Kind::Element) return {};
    const Node& n = impl_->nodes[element];
    return impl_->str(n.offset, n.size);
}

OutputDocument::NodeId OutputDocument::documentElement() const {
    std::uint32_t first = impl_->nodes[0].firstChild;
    return first == kNone ? kDocumentNode : first;
}

std::string OutputDocument::serialize() const {
    std::string out;
    out.reserve(impl_->pool.size() + impl_->nodes.size() * 8);
    ByteSink sink = ByteSink::toMemory(out);
    impl_->write(sink);
    static_cast<void>(sink.close());
    return out;
}

ParseError OutputDocument::validate() const {
    return validate(impl_->savedDirectory.empty() ? std::string(".") : impl_->savedDirectory);
}

ParseError OutputDocument::validate(const std::string& baseDirectory) const {
    xmlsupport::initializeLibrary();
    std::string text = serialize();
    ParseError result;
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        result.errorCode = 1;
        result.reason = "The document is too large to validate";
        return result;
    }
    xmlsupport::ErrorCollector errors;
    libxml::Document doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_HUGE));
    if (!doc) {
        result.errorCode = 1;
        result.reason = errors.any() ? errors.message() : "The document could not be read back for validation";
        return result;
    }
    return xmlsupport::validateAgainstNamedSchema(doc.get(), "",
                                                  baseDirectory.empty() ? std::string(".") : baseDirectory);
}

namespace {
// New files get the permissions a plain create with 0644 would give them.
mode_t newFileMode() {
    // The mask is read once: the programs never change it, and reading it means setting it.
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0644 & ~mask);
    }();
    return mode;
}

// Writes a new file as an unnamed one in `directory` and gives it its name only when it
// is complete; one directory entry is made instead of a temporary one and a rename.
// Unsupported (no O_TMPFILE on the file system) when false with `error` 0.
bool saveUnnamedThenLink(const OutputDocument::Impl& document, const std::string& directory, const std::string& target,
                         int& error) {
    error = 0;
    FileDescriptor file(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    if (!file.isOpen()) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
        error = errno;
        return false;
    }
    const int descriptor = file.get();
    ByteSink sink(std::move(file));
    document.write(sink);
    if (!sink.flush()) {
        error = sink.error();
        return false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        // No /proc, or a file of that name appeared meanwhile: the caller falls back.
        if (errno == ENOENT || errno == EEXIST) return false;
        error = errno;
        return false;
    }
    if (!sink.close()) {
        error = sink.error();
        ::unlink(target.c_str());
        return false;
    }
    return true;
}
}  // namespace

bool OutputDocument::trySave(const std::string& path, ComError* error, Links links) {
    auto fail = [&](HRESULT code, const std::string& why) {
        if (error) *error = ComError(code, kXmlLayerSource, why);
        return false;
    };
    std::filesystem::path target(path);
    std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // Through a symbolic link the file it points to is replaced, not the link, unless
    // the link is to be replaced itself.
    std::error_code linkError;
    std::filesystem::path written = target;
    struct stat entry {};
    const bool entryExists = ::lstat(path.c_str(), &entry) == 0;
    const bool isLink = entryExists && S_ISLNK(entry.st_mode);
    if (isLink && links == Links::Follow) {
        std::filesystem::path resolved = std::filesystem::canonical(target, linkError);
        if (!linkError) written = resolved;
    }
    std::filesystem::path writtenDir = written.has_parent_path() ? written.parent_path() : std::filesystem::path(".");
    std::string leaf = written.filename().string();
    if (leaf.empty()) return fail(status::kInvalidArgument, "Cannot save to " + path + ": no file name");
    // A device or a pipe (/dev/null, /dev/stdout) is written in place: a rename would
    // replace the special file itself with a regular one.
    struct stat existing = entry;
    const bool exists =
        links == Links::Replace || !isLink ? entryExists && !isLink : ::stat(path.c_str(), &existing) == 0;
    const bool inPlace = exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode);
    if (!exists && !inPlace) {
        int unnamedError = 0;
        if (saveUnnamedThenLink(*impl_, writtenDir.string(), written.string(), unnamedError)) {
            impl_->savedDirectory = dir.string();
            return true;
        }
        if (unnamedError != 0)
            return fail(unnamedError == ENOENT   ? status::kPathNotFound
                        : unnamedError == EACCES ? status::kAccessDenied
                                                 : status::kWriteFault,
                        "Cannot save to " + path + ": " + std::strerror(unnamedError));
    }
    // The temporary name begins with a dot, so the directory loops skip it.
    std::string temp = inPlace ? path : (writtenDir / ("." + leaf + ".XXXXXX")).string();
    FileDescriptor file(inPlace ? ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC) : ::mkstemp(temp.data()));
    if (!file.isOpen()) {
        const int e = errno;
        return fail(e == ENOENT   ? status::kPathNotFound
                    : e == EACCES ? status::kAccessDenied
                                  : status::kFail,
                    "Cannot save to " + path + ": " + std::strerror(e));
    }
    if (!inPlace) {
        // The file that replaces an existing one keeps its permissions.
        const mode_t mode = exists && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : newFileMode();
        static_cast<void>(::fchmod(file.get(), mode));
    }
    ByteSink sink(std::move(file));
    impl_->write(sink);
    const bool ok = sink.close();
    const int writeError = sink.error();
    if (inPlace) {
        if (!ok) return fail(status::kWriteFault, "Cannot save to " + path + ": " + std::strerror(writeError));
        impl_->savedDirectory = dir.string();
        return true;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(status::kWriteFault, "Cannot save to " + path + ": " + std::strerror(writeError));
    }
    if (::rename(temp.c_str(), written.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return fail(e == EACCES ? status::kAccessDenied : status::kFail,
                    "Cannot save to " + path + ": " + std::strerror(e));
    }
    impl_->savedDirectory = dir.string();
    return true;
}

void OutputDocument::save(const std::string& path) {
    ComError error(status::kFail);
    if (!trySave(path, &error)) throw error;
}
