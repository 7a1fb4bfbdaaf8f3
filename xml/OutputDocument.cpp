// SPDX-License-Identifier: Apache-2.0
#include "xml/OutputDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <vector>

#include "io/ByteSink.h"
#include "io/EncodingChoice.h"
#include "text/CodePage.h"
#include "text/PrintableText.h"
#include "text/Utf8.h"
#include "xml/LibXml.h"
#include "xml/OpenPathWriter.h"
#include "xml/SchemaValidation.h"
#include "xml/XmlErrors.h"
#include "xml/XmlText.h"

namespace {
// Upper bound for element ids: appendElement refuses to go on once nextId reaches kNone - 1, so
// the highest id handed out is 0xFFFFFFFD.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
}  // namespace

// The state behind the handle. Each append changes path first and then calls spill, which either
// moves out() to file in blocks or, while file is null, holds it against heldLimit. Whether file
// is set decides between the two modes everywhere below.
struct OutputDocument::Impl {
    OpenPathWriter path;  // the open path and the finished bytes not yet in the file
    std::string scratch;  // code-page text converted for appendLocalText
    // The names of all elements by id, while the document is held in memory whole anyway;
    // a streamed document keeps those of its open path only.
    std::vector<std::pair<std::size_t, std::size_t>> heldNames;
    // The names back to back. heldNames gives offset and size of each rather than a view, since
    // the text moves when it grows.
    std::string heldNameText;
    std::unique_ptr<SaveFile> file;
    // The largest value stands for no limit until limitHeldBytes sets one.
    std::size_t heldLimit = static_cast<std::size_t>(-1);
    // Starts at 1 because 0 is kDocumentNode. Ids are never reused, which lets element() tell a
    // completed element from an unknown id.
    std::uint32_t nextId = 1;
    NodeId root = kDocumentNode;
    bool declaration = false;
    bool written = false;        // bytes went to the file
    bool finished = false;       // a streamed document whose end is written
    std::string savedDirectory;  // where the document was last saved

    static constexpr std::size_t kNotOpen = OpenPathWriter::kNotOpen;

    void checkNotFinished() const {
        if (finished)
            throw ComError(status::kFail, kXmlLayerSource, "The document is complete; nothing can be added to it");
    }

    // The open element `id`, for an operation on it.
    std::size_t element(NodeId id, const char* operation) const {
        // Comes before the lookup: finishing forgets the path, so each id would otherwise be
        // reported as a completed element.
        checkNotFinished();
        const std::size_t index = path.indexOf(id);
        if (index != kNotOpen) return index;
        // An id below nextId was handed out, so being off the path means its subtree is complete.
        // With root 1 and its children 2 and 3 appended, nextId is 4: 2 is complete, while 7 was
        // never given and falls to the error below.
        if (id != kDocumentNode && id < nextId)
            throw ComError(status::kFail, kXmlLayerSource,
                           std::string(operation) +
                               " called on an element that is complete: a later sibling or one of its "
                               "ancestors' has been appended");
        throw ComError(status::kInvalidPointer, kXmlLayerSource,
                       std::string(operation) + " called on a node that is not an element of this document");
    }

    void putAttribute(std::size_t index, std::string_view name, std::string_view value) {
        const std::string_view element = path.nameAt(index);
        if (!xmltext::isText(value))
            throw ComError(status::kInvalidArgument, kXmlLayerSource,
                           "The value of attribute " + std::string(name) + " on element <" + std::string(element) +
                               "> holds characters that XML cannot carry: " + printableText(value));
        // Checked here because path.putAttribute takes no index and expects the deepest element
        // with its start tag still due.
        if (!path.takesAttributes(index))
            throw ComError(status::kFail, kXmlLayerSource,
                           "The attribute " + std::string(name) + " of element <" + std::string(element) +
                               "> comes after the element's content; attributes are set before it");
        path.putAttribute(name, value);
    }

    // Finished bytes go to the file in large blocks.
    void spill() {
        // Smaller amounts wait in out() for a later append or for finish.
        if (file && path.out().size() >= ByteSink::kBlockSize) flushOut();
        // The limit counts finished bytes only, not pending attributes or held names, and is
        // compared after the append has taken place. It has no effect once there is a file.
        if (!file && path.out().size() > heldLimit)
            throw ComError(status::kOutOfMemory, kXmlLayerSource, "The document is too large to be held in memory");
    }
    void flushOut() {
        file->write(path.out());
        // Stays true once set: appendDeclaration can insert at the front of out() only while
        // nothing has left it.
        written = written || !path.out().empty();
        path.out().clear();
    }

    // Needs file to be set; the callers test that. validate, complete and trySave may each get
    // here in any order, so a repeated call must do nothing or the document's end would be written
    // again.
    void finish() {
        if (finished) return;
        path.finish(root != kDocumentNode);
        finished = true;
        flushOut();
    }
};

OutputDocument::OutputDocument() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, as unique_ptr needs for deleting it. A document that was
// moved from has no Impl and can only be assigned to or destroyed.
OutputDocument::~OutputDocument() = default;
OutputDocument::OutputDocument(OutputDocument&&) noexcept = default;
OutputDocument& OutputDocument::operator=(OutputDocument&&) noexcept = default;

void OutputDocument::streamTo(const std::string& path, Links links) {
    Impl& d = *impl_;
    if (d.file) {
        // Asking again for the same path changes nothing, and the links given then are ignored.
        if (d.file->path() == path) return;
        throw ComError(status::kFail, kXmlLayerSource,
                       "Cannot save to " + path + ": the document is written for " + d.file->path());
    }
    d.file = std::make_unique<SaveFile>(path, links);
    // From here on appendElement adds no more names, so elementName answers from the open path
    // alone.
    d.heldNames = {};
    d.heldNameText = {};
    // What was built in memory goes out now if it fills a block; otherwise it leaves with later
    // bytes.
    d.spill();
}

bool OutputDocument::streaming() const noexcept { return impl_->file != nullptr; }

void OutputDocument::limitHeldBytes(std::size_t bytes) noexcept { impl_->heldLimit = bytes; }

void OutputDocument::appendDeclaration() {
    Impl& d = *impl_;
    if (d.declaration) return;
    if (d.written) throw ComError(status::kFail, kXmlLayerSource, "The XML declaration comes before everything else");
    d.declaration = true;
    // Inserted at the front, so it may also be called after elements were appended, as long as
    // their bytes are still in out().
    d.path.out().insert(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

OutputDocument::NodeId OutputDocument::appendElement(NodeId parent, std::string_view name) {
    Impl& d = *impl_;
    // The document itself has no place on the path: kNotOpen then makes the code below skip enter.
    const std::size_t index = parent != kDocumentNode ? d.element(parent, "appendChild") : Impl::kNotOpen;
    // element() has checked this for an element as parent, but is not called when the parent is
    // the document.
    d.checkNotFinished();
    if (!xmltext::isName(name))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The element name '" + printableText(name) + "' is not a valid XML name");
    if (parent == kDocumentNode && d.root != kDocumentNode)
        throw ComError(status::kFail, kXmlLayerSource,
                       "The document already has a root element; <" + std::string(name) + "> cannot be added");
    if (d.nextId >= kNone - 1) throw ComError(status::kOutOfMemory, kXmlLayerSource, "Too many nodes");
    // Writes the parent's start tag and completes its previous child. This changes the path for
    // good, so it comes after all the checks: a refused element leaves the document as it was.
    if (index != Impl::kNotOpen) d.path.enter(index);
    const NodeId id = d.nextId++;
    d.path.push(id, name);
    if (!d.file) {
        // Entry 0 stands for the document node, so that an id is its own index. A root "a" (id 1)
        // and a child "bc" (id 2) give the entries (0,0), (0,1) and (1,2).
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
    if (!xmltext::isText(utf8))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The text of element <" + std::string(d.path.nameAt(index)) +
                           "> holds characters that XML cannot carry: " + printableText(utf8));
    // Ends the time for attributes, even when the text is empty. Refused text has thrown before
    // this and leaves the start tag open.
    d.path.enter(index);
    d.path.appendText(utf8);
    d.spill();
}

void OutputDocument::appendLocalText(NodeId element, std::string_view local) {
    Impl& d = *impl_;
    const std::size_t index = d.element(element, "appendChild");
    // The conversion appends, so what an earlier call left here, failed or not, must go first.
    d.scratch.clear();
    if (!CodePage::appendUtf8(local, d.scratch)) {
        ComError error(status::kNoUnicodeTranslation, kXmlLayerSource,
                       "The value '" + printableText(local) + "' of element <" + std::string(d.path.nameAt(index)) +
                           "> is not valid text in the code page " + CodePage::name());
        error.note(EncodingChoice::valueNote(EncodingChoice::Direction::Reading));
        throw error;
    }
    // Text that converts well can still hold characters XML forbids, so the result is checked as
    // well as the conversion.
    if (xmltext::firstForbiddenCharacter(d.scratch) != std::string_view::npos)
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The value '" + printableText(d.scratch) + "' of element <" + std::string(d.path.nameAt(index)) +
                           "> holds characters that XML cannot carry");
    d.path.enter(index);
    d.path.appendText(d.scratch);
    d.spill();
}

void OutputDocument::setAttribute(NodeId element, std::string_view name, std::string_view utf8Value) {
    const std::size_t index = impl_->element(element, "setAttribute");
    if (!xmltext::isName(name))
        throw ComError(status::kInvalidArgument, kXmlLayerSource,
                       "The attribute name '" + printableText(name) + "' is not a valid XML name");
    impl_->putAttribute(index, name, utf8Value);
}

void OutputDocument::setSchemaInstanceAttribute(NodeId element, std::string_view localName,
                                                std::string_view utf8Value) {
    const std::size_t index = impl_->element(element, "setAttributeNode");
    // The first xsi attribute of an element brings the declaration along; a later one finds it
    // pending and does not replace it.
    if (impl_->path.findAttribute(index, "xmlns:xsi") == Impl::kNotOpen)
        impl_->putAttribute(index, "xmlns:xsi", xmlsupport::kSchemaInstanceNamespace);
    impl_->putAttribute(index, "xsi:" + std::string(localName), utf8Value);
}

std::string_view OutputDocument::elementName(NodeId element) const {
    const Impl& d = *impl_;
    if (element == kDocumentNode) return {};
    // The path is asked first as it serves both modes. The held names serve completed elements and
    // are empty once the document is streamed. The view returned points into text that the next
    // append may move.
    if (const std::size_t index = d.path.indexOf(element); index != Impl::kNotOpen) return d.path.nameAt(index);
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
    std::string text = d.path.out();
    // Adds the end to the copy only; the path stays open and the document can go on growing.
    d.path.writeEnd(text, d.root != kDocumentNode);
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
        // The end tags must be in the file before it is read back.
        d.finish();
        // A failed write is no validation error: the empty result lets the caller go on to
        // trySave, whose commit reports the failure.
        if (!d.file->ok()) return result;
        if (!d.file->rewind()) {
            result.errorCode = 1;
            result.reason = "The document is saved already and no longer at hand for validation";
            return result;
        }
        return xmlsupport::validateFileAgainstNamedSchema(d.file->descriptor(), d.file->path(), base);
    }
    std::string text = serialize();
    // xmlReadMemory takes the size as an int.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        result.errorCode = 1;
        result.reason = "The document is too large to validate";
        return result;
    }
    xmlsupport::ErrorCollector errors;
    // XML_PARSE_NONET forbids network access, XML_PARSE_BIG_LINES keeps line numbers above 65535,
    // and XML_PARSE_HUGE lifts the parser's built-in limits on depth and text size.
    libxml::Document doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_HUGE));
    if (!doc) {
        result.errorCode = 1;
        result.reason = errors.any() ? errors.message() : "The document could not be read back for validation";
        return result;
    }
    return xmlsupport::validateAgainstNamedSchema(doc.get(), "", base);
}

IoResult<> OutputDocument::trySave(const std::string& path, Links links) {
    Impl& d = *impl_;
    if (d.file) {
        if (d.file->path() != path)
            return IoError{0, "Cannot save to " + path + ": the document is written for " + d.file->path(),
                           status::kInvalidArgument};
        d.finish();
        if (IoResult<> committed = d.file->commit(); !committed) return committed;
        // Set only after a successful commit, so a failed save does not change where validate()
        // resolves relative schema locations.
        d.savedDirectory = d.file->directory();
        return {};
    }
    SaveFile file(path, links);
    file.write(d.path.out());
    std::string end;
    // The end goes to a string of its own, which saves copying out() and leaves the path open for
    // more appends and saves.
    d.path.writeEnd(end, d.root != kDocumentNode);
    file.write(end);
    if (IoResult<> committed = file.commit(); !committed) return committed;
    d.savedDirectory = file.directory();
    return {};
}

void OutputDocument::complete() {
    if (impl_->file) impl_->finish();
}

void OutputDocument::save(const std::string& path) {
    const IoResult<> saved = trySave(path);
    // The error's status and reason pass into the exception unchanged, so both ways of saving
    // report alike.
    if (!saved) throw ComError(saved.error().status, kXmlLayerSource, saved.error().reason);
}
