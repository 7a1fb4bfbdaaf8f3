// SPDX-License-Identifier: Apache-2.0
#include "xml_to_legacy/TargetConverter.h"

#include "failure/Failure.h"
#include "io/EncodingChoice.h"
#include "xml/XmlTreeCursor.h"

// Walks an input document and its grammar together and hands each record element to the format's
// writer, which loads it into cells and writes them out. walkGroup and writeElements call each
// other for nested groups, sharing one cursor that only moves forward, so an element must be dealt
// with before the next move. Each move also notes the current element in the writer, from which
// convertDocument takes the place of a failure. The description has to be loaded before its
// encoding can be applied, and both before any document is walked.
TargetConverter::TargetConverter(const std::string& descriptionPath) {
    try {
        fileDescription_.load(descriptionPath);
        // The format's writer reads its settings after this, in the chosen encoding.
        EncodingChoice encoding;
        static_cast<void>(fileDescription_.useEncoding(encoding));
    } catch (Failure& failure) {
        // Whatever Failure loading or the encoding raises leaves with the construction code, so
        // callers can tell it from a document's failure.
        failure.withCode(failure_code::kConstruction);
        throw;
    }
}

TargetConverter::~TargetConverter() = default;

std::unique_ptr<TargetConverter> TargetConverter::forWorker(ByteSink&) const { return nullptr; }

// A loaded tree takes the same walk as a stream, through a cursor over it. Unlike convertDocument,
// this adds no location to a failure.
void TargetConverter::processDocument(const XmlDocument& document) {
    XmlTreeCursor cursor(document.documentElement(), document.path());
    walkDocument(cursor);
}

void TargetConverter::walkDocument(XmlElementCursor& document) {
    checkRootElement(document.element());
    walkGroup(document, fileDescription_.grammar());
}

void TargetConverter::convertDocument(XmlElementCursor& document) {
    // Noted before the walk, so that a failure ahead of the first move is not placed at an element
    // of the previous document.
    recordWriter().noteElement(document.element());
    try {
        walkDocument(document);
    } catch (Failure& failure) {
        // A place set where the fault was found, as checkRootElement does, is more exact and is
        // kept.
        if (!failure.located()) {
            const XmlNode element = recordWriter().currentElement();
            std::string where = element ? element.location() : locationIn(document.documentPath(), 0);
            if (element && !recordWriter().failedField().empty()) where += ", " + recordWriter().failedField();
            failure.locate(where);
        }
        throw;
    }
}

void TargetConverter::checkRootElement(XmlNode root) const {
    const std::string_view tag = root.required("document element").name();
    if (tag == fileDescription_.rootElementName()) return;
    std::string line(tag);
    line += " Input Document Root Element Name not same as Grammar Root Element Name of ";
    line += fileDescription_.rootElementName();
    Failure failure(std::move(line));
    failure.locate(root.location());
    throw failure;
}

bool TargetConverter::enter(XmlElementCursor& elements) {
    const bool found = elements.toFirstChild();
    // Noted even when there is no child, so the writer does not keep the element from before the
    // move.
    recordWriter().noteElement(elements.element());
    return found;
}

bool TargetConverter::next(XmlElementCursor& elements) {
    const bool found = elements.toNextSibling();
    recordWriter().noteElement(elements.element());
    return found;
}

void TargetConverter::writeRecordElement(XmlNode element, const DescriptionElement& recordDescription) {
    RecordWriter& writer = recordWriter();
    writer.noteElement(element);
    writer.loadRecord(element, recordDescription);
    writer.writeRecord(recordDescription);
}

void TargetConverter::processGroup(XmlNode groupElement, const DescriptionElement& groupDescription) {
    XmlTreeCursor cursor(groupElement, {});
    walkGroup(cursor, groupDescription);
}

// The header takes the first description without a comparison of names; matching by name starts
// with the second child and the second description.
void TargetConverter::walkGroup(XmlElementCursor& elements, const DescriptionElement& groupDescription) {
    const DescriptionElement* cursor = groupDescription.firstElementChild();
    required(cursor, "header record description of " + std::string(groupDescription.name()));
    // The first child is the header record, whatever its name.
    if (!enter(elements)) XmlNode().required("first child element of " + std::string(elements.element().name()));
    writeRecordElement(elements.record(), *cursor);

    // The cursor is passed by reference and has already moved past the header when writeElements
    // begins, whichever argument is evaluated first.
    writeElements(elements, next(elements), cursor->nextElementSibling(), groupDescription);
}

void TargetConverter::writeElements(XmlElementCursor& elements, bool atElement, const DescriptionElement* cursor,
                                    const DescriptionElement& groupDescription) {
    // A group that describes only its header accepts any further children unread, whereas an
    // element behind the last of several descriptions fails below.
    if (cursor == nullptr) {
        // Nothing more is described: the rest of the group is passed over.
        for (bool at = atElement; at; at = next(elements)) {}
        return;
    }
    std::string_view expected = cursor->text(Attribute::ElementName);
    for (bool at = atElement; at; at = next(elements)) {
        const XmlNode element = elements.element();
        // The description moves on only when the name differs. With Order and Trailer described,
        // the elements Order, Order, Trailer all match, but another Order after Trailer runs out
        // of descriptions and fails.
        while (!element.nameIs(expected)) {
            cursor = cursor->nextElementSibling();
            if (cursor == nullptr) {
                std::string line(element.name());
                line += " Element not in group grammar for ";
                line += groupDescription.text(Attribute::ElementName);
                Failure failure(std::move(line));
                failure.locate(element.location());
                throw failure;
            }
            expected = cursor->text(Attribute::ElementName);
        }
        // The description decides between group and record, not the element. walkGroup leaves the
        // cursor at the nested group's end, so the loop's next move reaches that group's sibling.
        if (cursor->name() == "GroupDescription")
            walkGroup(elements, *cursor);
        else
            writeRecordElement(elements.record(), *cursor);
    }
}
