// SPDX-License-Identifier: Apache-2.0
#include "xml/OutputDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <vector>

#include "io/ByteSink.h"
#include "text/CodePage.h"
#include "xml/LibXml.h"
#include "text/PrintableText.h"
#include "xml/SchemaValidation.h"
#include "text/Utf8.h"
#include "xml/XmlErrors.h"

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// An element of the open path; its name is held in the path's name text.
struct OpenElement {
    std::uint32_t id;
    std::size_t nameOffset;
    std::size_t nameSize;
    bool started;  // its start tag is written: it has a child
};

// An attribute of the deepest open element while its start tag is due.
struct PendingAttribute {
    std::size_t nameOffset;
    std::size_t nameSize;
    std::size_t valueOffset;
    std::size_t valueSize;
};

bool isNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) {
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
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
        if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(utf8[i + 2]) == 0xBE || static_cast<unsigned char>(utf8[i + 2]) == 0xBF))
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

struct OutputDocument::Impl {
    std::vector<OpenElement> open;  // root first
    std::string names;              // the names of the open path, in its order
    std::vector<PendingAttribute> attributes;
    std::string attributeText;
    std::string out;      // finished bytes not yet in the file: all of them in memory
    std::string scratch;  // code-page text converted for appendLocalText
    // The names of all elements by id, while the document is held in memory whole anyway;
    // a streamed document keeps those of its open path only.
    std::vector<std::pair<std::size_t, std::size_t>> heldNames;
    std::string heldNameText;
    std::unique_ptr<SaveFile> file;
    std::uint32_t nextId = 1;
    NodeId root = kDocumentNode;
    bool declaration = false;
    bool written = false;        // bytes went to the file
    bool finished = false;       // a streamed document whose end is written
    std::string savedDirectory;  // where the document was last saved

    Impl() {
        open.reserve(64);
        attributes.reserve(8);
    }

    std::string_view nameOf(const OpenElement& e) const {
        return std::string_view(names).substr(e.nameOffset, e.nameSize);
    }

    std::size_t indexOf(NodeId id) const {
        for (std::size_t i = open.size(); i-- > 0;)
            if (open[i].id == id) return i;
        return kNotOpen;
    }
    static constexpr std::size_t kNotOpen = static_cast<std::size_t>(-1);

    void checkNotFinished() const {
        if (finished)
            throw ComError(status::kFail, kXmlLayerSource, "The document is complete; nothing can be added to it");
    }

    // The open element `id`, for an operation on it.
    std::size_t element(NodeId id, const char* operation) const {
        checkNotFinished();
        const std::size_t index = indexOf(id);
        if (index != kNotOpen) return index;
        if (id != kDocumentNode && id < nextId)
            throw ComError(status::kFail, kXmlLayerSource,
                           std::string(operation) +
                               " called on an element that is complete: a later sibling or one of its "
                               "ancestors' has been appended");
        throw ComError(status::kInvalidPointer, kXmlLayerSource,
                       std::string(operation) + " called on a node that is not an element of this document");
    }

    // The pending attribute `name` of the element at `index`, or kNotOpen.
    std::size_t findAttribute(std::size_t index, std::string_view name) const {
        if (index + 1 != open.size() || open[index].started) return kNotOpen;
        for (std::size_t a = 0; a < attributes.size(); ++a)
            if (std::string_view(attributeText).substr(attributes[a].nameOffset, attributes[a].nameSize) == name)
                return a;
        return kNotOpen;
    }

    void putAttribute(std::size_t index, std::string_view name, std::string_view value) {
        const std::string_view element = nameOf(open[index]);
        if (firstForbiddenCharacter(value) != std::string_view::npos || !utf8::isValid(value))
            throw ComError(status::kInvalidArgument, kXmlLayerSource,
                           "The value of attribute " + std::string(name) + " on element <" + std::string(element) +
                               "> holds characters that XML cannot carry: " + printableText(value));
        if (index + 1 != open.size() || open[index].started)
            throw ComError(status::kFail, kXmlLayerSource,
                           "The attribute " + std::string(name) + " of element <" + std::string(element) +
                               "> comes after the element's content; attributes are set before it");
        std::size_t existing = findAttribute(index, name);
        if (existing == kNotOpen) {
            // Attributes keep the order in which they were set.
            attributes.push_back({attributeText.size(), name.size(), 0, 0});
            attributeText.append(name);
            existing = attributes.size() - 1;
        }
        attributes[existing].valueOffset = attributeText.size();
        attributes[existing].valueSize = value.size();
        attributeText.append(value);
    }

    static void escape(std::string& target, std::string_view text, bool inAttribute) {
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
                target.append(text.substr(start, i - start));
                target.append(replacement);
                start = i + 1;
            }
        }
        target.append(text.substr(start));
    }

    void writeStartTag(std::string& target, const OpenElement& e, bool empty) const {
        target.push_back('<');
        target.append(nameOf(e));
        for (const PendingAttribute& a : attributes) {
            target.push_back(' ');
            target.append(std::string_view(attributeText).substr(a.nameOffset, a.nameSize));
            target.append("=\"");
            escape(target, std::string_view(attributeText).substr(a.valueOffset, a.valueSize), true);
            target.push_back('"');
        }
        target.append(empty ? "/>" : ">");
    }

    void writeEndTag(std::string& target, const OpenElement& e) const {
        target.append("</");
        target.append(nameOf(e));
        target.push_back('>');
    }

    // What completes the document from here: the end of every open element.
    void writeEnd(std::string& target) const {
        for (std::size_t i = open.size(); i-- > 0;) {
            if (open[i].started)
                writeEndTag(target, open[i]);
            else
                writeStartTag(target, open[i], true);
        }
        if (root != kDocumentNode) target.push_back('\n');
    }

    void closeLast() {
        const OpenElement& e = open.back();
        if (e.started) {
            writeEndTag(out, e);
        } else {
            writeStartTag(out, e, true);
            attributes.clear();
            attributeText.clear();
        }
        names.resize(e.nameOffset);
        open.pop_back();
    }

    // Makes the element at `index` the deepest open one, with its start tag written:
    // it is about to get a child.
    void enter(std::size_t index) {
        while (open.size() > index + 1) closeLast();
        OpenElement& e = open[index];
        if (e.started) return;
        writeStartTag(out, e, false);
        attributes.clear();
        attributeText.clear();
        e.started = true;
    }

    // Finished bytes go to the file in large blocks.
    void spill() {
        if (file && out.size() >= ByteSink::kBlockSize) flushOut();
    }
    void flushOut() {
        file->write(out);
        written = written || !out.empty();
        out.clear();
    }

    void finish() {
        if (finished) return;
        writeEnd(out);
        open.clear();
        names.clear();
        attributes.clear();
        attributeText.clear();
        finished = true;
        flushOut();
    }
};

OutputDocument::OutputDocument() : impl_(std::make_unique<Impl>()) {}
OutputDocument::~OutputDocument() = default;
OutputDocument::OutputDocument(OutputDocument&&) noexcept = default;
OutputDocument& OutputDocument::operator=(OutputDocument&&) noexcept = default;

void OutputDocument::streamTo(const std::string& path, Links links) {
    Impl& d = *impl_;
    if (d.file) {
        if (d.file->path() == path) return;
        throw ComError(status::kFail, kXmlLayerSource,
                       "Cannot save to " + path + ": the document is written for " + d.file->path());
    }
    d.file = std::make_unique<SaveFile>(path, links);
    d.heldNames = {};
    d.heldNameText = {};
    d.spill();
}

bool OutputDocument::streaming() const noexcept { return impl_->file != nullptr; }

void OutputDocument::appendDeclaration() {
    Impl& d = *impl_;
    if (d.declaration) return;
    if (d.written) throw ComError(status::kFail, kXmlLayerSource, "The XML declaration comes before everything else");
    d.declaration = true;
    d.out.insert(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

OutputDocument::NodeId OutputDocument::appendElement(NodeId parent, std::string_view name) {
    Impl& d = *impl_;
    const std::size_t index = parent != kDocumentNode ? d.element(parent, "appendChild") : Impl::kNotOpen;
    d.checkNotFinished();
    if (!isXmlName(name))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The element name '" + printableText(name) + "' is not a valid XML name");
    if (parent == kDocumentNode && d.root != kDocumentNode)
        throw ComError(status::kFail, kXmlLayerSource,
                       "The document already has a root element; <" + std::string(name) + "> cannot be added");
    if (d.nextId >= kNone - 1) throw ComError(status::kOutOfMemory, kXmlLayerSource, "Too many nodes");
    if (index != Impl::kNotOpen) d.enter(index);
    const NodeId id = d.nextId++;
    d.open.push_back({id, d.names.size(), name.size(), false});
    d.names.append(name);
    if (!d.file) {
        if (d.heldNames.empty()) d.heldNames.emplace_back(0, 0);
        d.heldNames.emplace_back(d.heldNameText.size(), name.size());
        d.heldNameText.append(name);
    }
    if (parent == kDocumentNode) d.root = id;
    d.spill();
    return id;
}

void OutputDocument::appendText(NodeId element, std::string_view utf8) {
    Impl& d = *impl_;
    const std::size_t index = d.element(element, "appendChild");
    if (firstForbiddenCharacter(utf8) != std::string_view::npos || !utf8::isValid(utf8))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The text of element <" + std::string(d.nameOf(d.open[index])) +
                           "> holds characters that XML cannot carry: " + printableText(utf8));
    d.enter(index);
    Impl::escape(d.out, utf8, false);
    d.spill();
}

void OutputDocument::appendLocalText(NodeId element, std::string_view local) {
    Impl& d = *impl_;
    const std::size_t index = d.element(element, "appendChild");
    d.scratch.clear();
    if (!CodePage::appendUtf8(local, d.scratch))
        throw ComError(status::kNoUnicodeTranslation, kXmlLayerSource,
                       "The value '" + printableText(local) + "' of element <" + std::string(d.nameOf(d.open[index])) +
                           "> is not valid text in the code page " + CodePage::name());
    if (firstForbiddenCharacter(d.scratch) != std::string_view::npos)
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The value '" + printableText(d.scratch) + "' of element <" +
                           std::string(d.nameOf(d.open[index])) + "> holds characters that XML cannot carry");
    d.enter(index);
    Impl::escape(d.out, d.scratch, false);
    d.spill();
}

void OutputDocument::setAttribute(NodeId element, std::string_view name, std::string_view utf8Value) {
    const std::size_t index = impl_->element(element, "setAttribute");
    if (!isXmlName(name))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The attribute name '" + printableText(name) + "' is not a valid XML name");
    impl_->putAttribute(index, name, utf8Value);
}

void OutputDocument::setSchemaInstanceAttribute(NodeId element, std::string_view localName,
                                                std::string_view utf8Value) {
    const std::size_t index = impl_->element(element, "setAttributeNode");
    if (impl_->findAttribute(index, "xmlns:xsi") == Impl::kNotOpen)
        impl_->putAttribute(index, "xmlns:xsi", xmlsupport::kSchemaInstanceNamespace);
    impl_->putAttribute(index, "xsi:" + std::string(localName), utf8Value);
}

std::string_view OutputDocument::elementName(NodeId element) const {
    const Impl& d = *impl_;
    if (element == kDocumentNode) return {};
    if (const std::size_t index = d.indexOf(element); index != Impl::kNotOpen) return d.nameOf(d.open[index]);
    if (element < d.heldNames.size())
        return std::string_view(d.heldNameText).substr(d.heldNames[element].first, d.heldNames[element].second);
    return {};
}

OutputDocument::NodeId OutputDocument::documentElement() const { return impl_->root; }

std::string OutputDocument::serialize() const {
    const Impl& d = *impl_;
    if (d.file)
        throw ComError(status::kFail, kXmlLayerSource,
                       "The document is written to " + d.file->path() + " as it is built; it is not held in memory");
    std::string text = d.out;
    d.writeEnd(text);
    return text;
}

ParseError OutputDocument::validate() {
    return validate(impl_->savedDirectory.empty() ? std::string(".") : impl_->savedDirectory);
}

ParseError OutputDocument::validate(const xmlsupport::SchemaLookup& lookup) {
    xmlsupport::initializeLibrary();
    ParseError result;
    xmlsupport::SchemaLookup base = lookup;
    if (base.baseDir.empty()) base.baseDir = ".";
    if (Impl& d = *impl_; d.file) {
        d.finish();
        if (!d.file->ok()) return result;
        if (!d.file->rewind()) {
            result.errorCode = 1;
            result.reason = "The document is saved already and no longer at hand for validation";
            return result;
        }
        return xmlsupport::validateFileAgainstNamedSchema(d.file->descriptor(), d.file->path(), base);
    }
    std::string text = serialize();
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
    return xmlsupport::validateAgainstNamedSchema(doc.get(), "", base);
}

bool OutputDocument::trySave(const std::string& path, ComError* error, Links links) {
    Impl& d = *impl_;
    if (d.file) {
        if (d.file->path() != path) {
            if (error)
                *error = ComError(status::kInvalidArgument, kXmlLayerSource,
                                  "Cannot save to " + path + ": the document is written for " + d.file->path());
            return false;
        }
        d.finish();
        if (!d.file->commit(error)) return false;
        d.savedDirectory = d.file->directory();
        return true;
    }
    SaveFile file(path, links);
    file.write(d.out);
    std::string end;
    d.writeEnd(end);
    file.write(end);
    if (!file.commit(error)) return false;
    d.savedDirectory = file.directory();
    return true;
}

void OutputDocument::save(const std::string& path) {
    ComError error(status::kFail);
    if (!trySave(path, &error)) throw error;
}
