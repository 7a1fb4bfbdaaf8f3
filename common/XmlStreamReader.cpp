// SPDX-License-Identifier: Apache-2.0
#include "common/XmlStreamReader.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>
#include <sys/types.h>

#include "common/Diagnostics.h"
#include "common/Failure.h"
#include "common/Interruption.h"
#include "common/RegularFile.h"
#include "common/XmlDocumentCheck.h"
#include "common/XmlErrors.h"
#include "common/XmlNode.h"
#include "common/XmlParseOptions.h"

namespace {
void relayError(void* reader, xmlErrorPtr error) { static_cast<XmlStreamReader*>(reader)->noteError(error); }
void relayValidityError(void* reader, xmlErrorPtr error) {
    static_cast<XmlStreamReader*>(reader)->noteValidityError(error);
}
}  // namespace

XmlStreamReader::XmlStreamReader() { xmlsupport::initializeLibrary(); }
XmlStreamReader::~XmlStreamReader() = default;

// The libxml2 reader is kept for the next open() to reuse, and failure_ is left alone so that
// failed() still answers after closing. With open_ false, element() gives a null node and step()
// gives -1.
void XmlStreamReader::close() {
    open_ = false;
    file_ = FileDescriptor();
    state_.forgetNodes();
    atStart_ = false;
}

bool XmlStreamReader::open(const std::string& path, xmlSchemaPtr schema) {
    close();
    changed_ = false;
    rejected_ = false;
    path_ = path;
    state_.path = path;
    failure_ = ParseError{};
    failure_.url = path;
    errorSeen_ = false;
    errorCode_ = 0;
    errorMessage_.clear();
    errorLine_ = errorColumn_ = 0;

    // The reader keeps the default handling of declarations, so a document that declares
    // an entity is refused before it is read: its prolog is checked first.
    XmlDocumentCheck prolog;
    if (!prolog.checkProlog(path)) {
        failure_ = prolog.parseError();
        return false;
    }
    std::string why;
    off_t size = 0;
    file_ = openRegularFile(path, why, size);
    if (!file_.isOpen()) {
        failure_.errorCode = 1;
        failure_.reason = why;
        return false;
    }
    // A file changed since its prolog was checked could declare entities after all.
    if (!prolog.version().sameAs(version())) {
        changed_ = true;
        failure_.errorCode = 1;
        failure_.reason = "The document " + path + " changed while it was read";
        return false;
    }
    // One reader serves every document: its parser, buffers and name dictionary are
    // set up once for all the documents of a run. A validator plugged into its parser
    // stays there, so a reader that validates serves one document only.
    if (schema != nullptr || validation_) {
        reader_.reset();
        validation_.reset();
    }
    if (!reader_)
        reader_.reset(xmlReaderForFd(file_.get(), path.c_str(), nullptr, xmlsupport::kParseOptions));
    else if (xmlReaderNewFd(reader_.get(), file_.get(), path.c_str(), nullptr, xmlsupport::kParseOptions) != 0)
        reader_.reset();
    if (reader_) xmlTextReaderSetStructuredErrorHandler(reader_.get(), relayError, this);
    if (reader_ && schema != nullptr) {
        validation_.reset(xmlSchemaNewValidCtxt(schema));
        if (!validation_ || xmlTextReaderSchemaValidateCtxt(reader_.get(), validation_.get(), 0) != 0) {
            failure_.errorCode = 1;
            failure_.reason = "Out of memory while validating " + path;
            return false;
        }
        // After the reader's own relay: its errors would count as faults of the parse.
        xmlSchemaSetValidStructuredErrors(validation_.get(), relayValidityError, this);
    }
    if (!reader_) {
        failure_.errorCode = 1;
        failure_.reason = "Out of memory while reading " + path;
        return false;
    }
    open_ = true;
    for (;;) {
        const int result = step(false);
        if (result != 1 || errorSeen_) {
            describeFailure();
            return false;
        }
        if (xmlTextReaderNodeType(reader_.get()) == XML_READER_TYPE_ELEMENT) break;
    }
    // Node handles find the document's path (and the texts they put together) here.
    xmlTextReaderCurrentNode(reader_.get())->doc->_private = &state_;
    depth_ = xmlTextReaderDepth(reader_.get());
    atStart_ = true;
    return true;
}

void XmlStreamReader::noteError(const void* raw) {
    const auto* error = static_cast<const xmlError*>(raw);
    // Warnings are passed over, and the first error stays the one reported whatever follows it.
    if (error == nullptr || error->level < XML_ERR_ERROR || errorSeen_) return;
    errorSeen_ = true;
    // Zero is how describeFailure() recognises that no code was recorded, so it is never stored
    // for a real error.
    errorCode_ = error->code != 0 ? error->code : 1;
    errorMessage_ = error->message ? error->message : "unknown error";
    while (!errorMessage_.empty() && (errorMessage_.back() == '\n' || errorMessage_.back() == '\r'))
        errorMessage_.pop_back();
    errorLine_ = error->line;
    // For parser errors libxml2 keeps the column in int2.
    errorColumn_ = error->int2;
}

void XmlStreamReader::noteValidityError(const void* raw) {
    const auto* error = static_cast<const xmlError*>(raw);
    if (error != nullptr && error->level >= XML_ERR_ERROR) rejected_ = true;
}

bool XmlStreamReader::rejected() const noexcept {
    return rejected_ || (validation_ && xmlSchemaIsValid(validation_.get()) != 1);
}

// The result is 1 on a node, 0 at the end of the document and -1 on failure.
int XmlStreamReader::step(bool skip) {
    if (!open_) return -1;
    // Nodes passed are freed, and their addresses reused for the nodes to come.
    state_.forgetNodes();
    return skip ? xmlTextReaderNext(reader_.get()) : xmlTextReaderRead(reader_.get());
}

void XmlStreamReader::describeFailure() {
    // A failure already described, by open() or an earlier call, is not overwritten.
    if (failure_.failed()) return;
    failure_.errorCode = errorCode_ != 0 ? errorCode_ : 1;
    failure_.reason = errorSeen_ ? errorMessage_ : "The document could not be parsed";
    xmlsupport::locateInFile(failure_, path_, errorLine_, errorColumn_);
}

void XmlStreamReader::throwFailure() {
    describeFailure();
    Failure failure("Parsing Error", failure_code::kInputNotParsed);
    addParseErrorReport(failure, failure_);
    failure.locate(locationIn(path_, failure_.line));
    throw failure;
}

bool XmlStreamReader::move(bool skip) {
    const int result = step(skip);
    // The error flag is tested besides the result, so a reported error stops the walk even when
    // the step itself yields a node.
    if (result < 0 || errorSeen_) throwFailure();
    return result == 1;
}

XmlNode XmlStreamReader::element() const {
    return open_ ? XmlNode(xmlTextReaderCurrentNode(reader_.get())) : XmlNode();
}

XmlNode XmlStreamReader::record() {
    // Past the start tag the content has already been read by, so only the bare element can be
    // given.
    if (!atStart_) return element();
    // Expanding builds the whole subtree but leaves the reader on the start tag, so toFirstChild()
    // can still descend afterwards. The subtree lasts until the next step.
    xmlNodePtr node = xmlTextReaderExpand(reader_.get());
    if (node == nullptr || errorSeen_) throwFailure();
    return XmlNode(node);
}

bool XmlStreamReader::toFirstChild() {
    if (!atStart_) return false;
    atStart_ = false;
    // An element written as <a/> has no end tag event; searching for one would run into the nodes
    // after it.
    if (xmlTextReaderIsEmptyElement(reader_.get()) == 1) return false;
    while (move(false)) {
        const int type = xmlTextReaderNodeType(reader_.get());
        if (type == XML_READER_TYPE_ELEMENT) {
            ++depth_;
            atStart_ = true;
            return true;
        }
        // This is the element's own end tag, since any child element would have returned above.
        // depth_ therefore stays as it is.
        if (type == XML_READER_TYPE_END_ELEMENT) return false;
    }
    throwFailure();
}

bool XmlStreamReader::toNextSibling() {
    // From a start tag the content is skipped as a whole; from an end, a plain step goes on. In
    // <a><b/><c/></a> with the cursor at b (depth 1), the first call stops at c. The second meets
    // the end of a at depth 0, sets depth_ to 0 and returns false, leaving the cursor at the end
    // of a, ready to look for a's sibling.
    bool more = move(atStart_);
    atStart_ = false;
    while (more) {
        const int type = xmlTextReaderNodeType(reader_.get());
        const int depth = xmlTextReaderDepth(reader_.get());
        if (type == XML_READER_TYPE_ELEMENT && depth == depth_) {
            atStart_ = true;
            return true;
        }
        if (type == XML_READER_TYPE_END_ELEMENT && depth < depth_) {
            depth_ = depth;
            return false;
        }
        more = move(false);
    }
    return false;
}

bool XmlStreamReader::readToEnd() {
    atStart_ = false;
    int result = 1;
    // A signal stops the reading: the run is to end, not to learn about the rest.
    while (result == 1 && !errorSeen_ && interruption() == 0) result = step(false);
    if (result < 0 || errorSeen_) {
        describeFailure();
        return false;
    }
    return !failed();
}
