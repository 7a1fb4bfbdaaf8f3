// SPDX-License-Identifier: Apache-2.0
#include "xml/XmlStreamReader.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>
#include <sys/types.h>

#include <cstring>

#include "failure/Diagnostics.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "io/RegularFile.h"
#include "text/Limits.h"
#include "xml/LibXml.h"
#include "xml/LoadedDocumentSupport.h"
#include "xml/ParseLimits.h"
#include "xml/TextReaderHooks.h"
#include "xml/XmlDocumentCheck.h"
#include "xml/XmlErrors.h"
#include "xml/XmlInput.h"
#include "xml/XmlNode.h"
#include "xml/XmlParseOptions.h"

namespace {
void relayError(void* reader, xmlErrorPtr error) { static_cast<XmlStreamReader*>(reader)->noteError(error); }
void relayValidityError(void* reader, xmlErrorPtr error) {
    static_cast<XmlStreamReader*>(reader)->noteValidityError(error);
}

// The hooks know the element passed over while it is.
class PassingOver {
public:
    PassingOver(TextReaderHooks& hooks, xmlNodePtr element, int depth) : hooks_(hooks) {
        if (element != nullptr) hooks_.passingOver(element, depth);
    }
    ~PassingOver() { hooks_.passed(); }
    PassingOver(const PassingOver&) = delete;
    PassingOver& operator=(const PassingOver&) = delete;

private:
    TextReaderHooks& hooks_;
};

// xmlTextReader parses what it reads in chunks of 512 bytes, and frees what it has parsed
// of its input only when it comes back between two nodes; a read that leaves it less than
// a chunk sends it back. Pieces smaller than a chunk keep its buffer small while a long
// run of text, or of content left unbuilt, is parsed.
constexpr std::size_t kReaderPiece = 511;
}  // namespace

// Members go in the reverse order of their declaration: the reader before what it uses.
struct XmlStreamReader::Parse {
    Parse() : input(limits, kReaderPiece) {}
    ParseLimits limits;
    XmlInput input;
    TextReaderHooks hooks;
    // Plugged into the reader's parser while a document is validated; it outlives the
    // reader, which does not own it.
    libxml::SchemaValidContext validation;
    libxml::TextReader reader;
    xmlsupport::DocumentState state;
};

XmlStreamReader::XmlStreamReader() : parse_(std::make_unique<Parse>()) { xmlsupport::initializeLibrary(); }
XmlStreamReader::~XmlStreamReader() = default;

void XmlStreamReader::close() {
    open_ = false;
    file_ = FileDescriptor();
    parse_->state.forgetNodes();
    atStart_ = false;
}

void XmlStreamReader::release() {
    close();
    parse_->hooks.reset();
    parse_->reader.reset();
    // After the reader it is plugged into.
    parse_->validation.reset();
}

bool XmlStreamReader::open(const std::string& path, xmlSchemaPtr schema) {
    release();
    changed_ = false;
    rejected_ = false;
    path_ = path;
    parse_->state.path = path;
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
    IoResult<RegularFile> opened = openRegularFile(path);
    if (!opened) {
        failure_.errorCode = 1;
        failure_.reason = opened.error().reason;
        return false;
    }
    file_ = std::move(opened.value().file);
    // A file changed since its prolog was checked could declare entities after all.
    if (!prolog.version().sameAs(version())) {
        changed_ = true;
        failure_.errorCode = 1;
        failure_.reason = "The document " + path + " changed while it was read";
        return false;
    }
    // A reader of its own for each document, so that the names of one document do not
    // stay in the dictionary for all the others (making a reader costs microseconds).
    parse_->limits.reset();
    parse_->input.reset(file_.get());
    parse_->reader.reset(
        xmlReaderForIO(XmlInput::read, nullptr, &parse_->input, path.c_str(), nullptr, xmlsupport::kParseOptions));
    if (!parse_->reader) {
        if (parse_->input.interrupted()) checkInterruption();
        failure_.errorCode = 1;
        failure_.reason = "Out of memory while reading " + path;
        return false;
    }
    // The hooks go in first, so that a validator plugged in wraps them and sees all.
    if (parse_->hooks.install(parse_->reader.get(), parse_->limits)) parse_->input.attach(parse_->hooks.parser());
    xmlTextReaderSetStructuredErrorHandler(parse_->reader.get(), relayError, this);
    if (schema != nullptr) {
        parse_->validation.reset(xmlSchemaNewValidCtxt(schema));
        if (!parse_->validation ||
            xmlTextReaderSchemaValidateCtxt(parse_->reader.get(), parse_->validation.get(), 0) != 0) {
            failure_.errorCode = 1;
            failure_.reason = "Out of memory while validating " + path;
            return false;
        }
        // After the reader's own relay: its errors would count as faults of the parse.
        xmlSchemaSetValidStructuredErrors(parse_->validation.get(), relayValidityError, this);
    }
    open_ = true;
    for (;;) {
        const int result = step(false);
        if (result != 1 || errorSeen_) {
            if (parse_->input.interrupted()) checkInterruption();
            describeFailure();
            return false;
        }
        if (xmlTextReaderNodeType(parse_->reader.get()) == XML_READER_TYPE_ELEMENT) break;
    }
    // Node handles find the document's path (and the texts they put together) here.
    xmlTextReaderCurrentNode(parse_->reader.get())->doc->_private = &parse_->state;
    depth_ = xmlTextReaderDepth(parse_->reader.get());
    atStart_ = true;
    return true;
}

void XmlStreamReader::noteError(const void* raw) {
    const auto* error = static_cast<const xmlError*>(raw);
    if (error == nullptr || error->level < XML_ERR_ERROR || errorSeen_) return;
    errorSeen_ = true;
    errorCode_ = error->code != 0 ? error->code : 1;
    errorMessage_ = error->message ? error->message : "unknown error";
    while (!errorMessage_.empty() && (errorMessage_.back() == '\n' || errorMessage_.back() == '\r'))
        errorMessage_.pop_back();
    errorLine_ = error->line;
    errorColumn_ = error->int2;
}

void XmlStreamReader::noteValidityError(const void* raw) {
    const auto* error = static_cast<const xmlError*>(raw);
    if (error != nullptr && error->level >= XML_ERR_ERROR) rejected_ = true;
}

bool XmlStreamReader::rejected() const noexcept {
    return rejected_ || (parse_->validation && xmlSchemaIsValid(parse_->validation.get()) != 1);
}

int XmlStreamReader::step(bool skip) {
    if (!open_) return -1;
    // Nodes passed are freed, and their addresses reused for the nodes to come.
    parse_->state.forgetNodes();
    return skip ? xmlTextReaderNext(parse_->reader.get()) : xmlTextReaderRead(parse_->reader.get());
}

void XmlStreamReader::describeFailure() {
    if (failure_.failed()) return;
    // What the parser reports after its input was cut short at a limit, or after a
    // failed read, is only the consequence.
    if (parse_->limits.exceeded()) {
        failure_.errorCode = 1;
        failure_.reason = parse_->limits.message();
        xmlsupport::locateInFile(failure_, path_, parse_->limits.line(), 1);
        return;
    }
    if (parse_->input.readError() != 0) {
        failure_.errorCode = 1;
        failure_.reason = "Cannot read " + path_ + ": " + std::strerror(parse_->input.readError());
        return;
    }
    failure_.errorCode = errorCode_ != 0 ? errorCode_ : 1;
    failure_.reason = errorSeen_ ? errorMessage_ : "The document could not be parsed";
    xmlsupport::locateInFile(failure_, path_, errorLine_, errorColumn_);
}

void XmlStreamReader::throwFailure() {
    if (parse_->input.interrupted()) checkInterruption();
    describeFailure();
    if (parse_->limits.exceeded()) parse_->limits.fail(path_);
    Failure failure("Parsing Error", failure_code::kInputNotParsed);
    addParseErrorReport(failure, failure_);
    failure.locate(locationIn(path_, failure_.line));
    throw failure;
}

bool XmlStreamReader::move(bool skip) {
    const int result = step(skip);
    if (result < 0 || errorSeen_) throwFailure();
    return result == 1;
}

XmlNode XmlStreamReader::element() const {
    return open_ ? XmlNode(xmlTextReaderCurrentNode(parse_->reader.get())) : XmlNode();
}

XmlNode XmlStreamReader::record() {
    if (!atStart_) return element();
    parse_->hooks.expanding(xmlTextReaderCurrentNode(parse_->reader.get()), depth_);
    xmlNodePtr node = xmlTextReaderExpand(parse_->reader.get());
    const bool tooLarge = parse_->hooks.expandedTooLarge();
    parse_->hooks.expanded();
    if (node == nullptr || errorSeen_) throwFailure();
    if (tooLarge) {
        const XmlNode record(node);
        Failure failure("Error - Record element larger than " + std::to_string(limits::kRecordElementBytes >> 20) +
                        " MB in memory: " + std::string(record.name()));
        failure.locate(record.location());
        throw failure;
    }
    return XmlNode(node);
}

bool XmlStreamReader::toFirstChild() {
    if (!atStart_) return false;
    atStart_ = false;
    if (xmlTextReaderIsEmptyElement(parse_->reader.get()) == 1) return false;
    // The walk reads only the element's children, not its own text.
    parse_->hooks.entered(xmlTextReaderCurrentNode(parse_->reader.get()), depth_);
    while (move(false)) {
        const int type = xmlTextReaderNodeType(parse_->reader.get());
        if (type == XML_READER_TYPE_ELEMENT) {
            ++depth_;
            atStart_ = true;
            return true;
        }
        if (type == XML_READER_TYPE_END_ELEMENT) {
            parse_->hooks.left(depth_);
            return false;
        }
    }
    throwFailure();
}

bool XmlStreamReader::toNextSibling() {
    bool more = false;
    {
        // An element passed over from its start is not read at all.
        const PassingOver passing(parse_->hooks, atStart_ ? xmlTextReaderCurrentNode(parse_->reader.get()) : nullptr,
                                  depth_);
        more = move(atStart_);
    }
    atStart_ = false;
    while (more) {
        const int type = xmlTextReaderNodeType(parse_->reader.get());
        const int depth = xmlTextReaderDepth(parse_->reader.get());
        if (type == XML_READER_TYPE_ELEMENT && depth == depth_) {
            atStart_ = true;
            return true;
        }
        if (type == XML_READER_TYPE_END_ELEMENT && depth < depth_) {
            depth_ = depth;
            parse_->hooks.left(depth);
            return false;
        }
        more = move(false);
    }
    return false;
}

bool XmlStreamReader::readToEnd() {
    atStart_ = false;
    parse_->hooks.readingRest();
    int result = 1;
    // A signal stops the reading: the run is to end, not to learn about the rest.
    while (result == 1 && !errorSeen_ && interruption() == 0) result = step(false);
    if (parse_->input.interrupted()) return !failed();
    if (result < 0 || errorSeen_) {
        describeFailure();
        return false;
    }
    return !failed();
}
