/*
 * Walks an input document along the description tree and hands its record elements to the format's
 * writer. processGroup and writeElements call each other for nested groups, and writeRecordElement
 * notes the element in work before loading it. That noted element is what convertDocument reads to
 * place a failure.
 */
#include "target/TargetConverter.h"

#include "common/Failure.h"

TargetConverter::TargetConverter(const std::string& descriptionPath) {
    try {
        fileDescription_.load(descriptionPath);
    } catch (Failure& failure) {
        // The caught object is changed in place and rethrown with a bare throw, so the caller gets
        // the load failure itself with this code set.
        failure.withCode(failure_code::kConstruction);
        throw;
    }
}

TargetConverter::~TargetConverter() = default;

void TargetConverter::convertDocument(const XmlDocument& document) {
    // Noted ahead of the walk, so a failure before the first record is placed at this document's
    // root.
    recordWriter().noteElement(document.documentElement());
    try {
        processDocument(document);
    } catch (Failure& failure) {
        const XmlNode element = recordWriter().currentElement();
        failure.locate(element ? element.location() : locationIn(document.path(), 0));
        throw;
    }
}

void TargetConverter::checkRootElement(const XmlDocument& document) const {
    const XmlNode root = document.documentElement();
    const std::string_view tag = root.required("document element").name();
    if (tag == fileDescription_.rootElementName()) return;
    std::string line(tag);
    line += " Input Document Root Element Name not same as Grammar Root Element Name of ";
    line += fileDescription_.rootElementName();
    Failure failure(std::move(line));
    failure.locate(root.location());
    throw failure;
}

void TargetConverter::writeRecordElement(XmlNode element, const DescriptionElement& recordDescription) {
    RecordWriter& writer = recordWriter();
    writer.noteElement(element);
    writer.loadRecord(element, recordDescription);
    writer.writeRecord(recordDescription);
}

void TargetConverter::processGroup(XmlNode groupElement, const DescriptionElement& groupDescription) {
    const DescriptionElement* cursor = groupDescription.firstElementChild();
    required(cursor, "header record description of " + std::string(groupDescription.name()));
    const XmlNode header = groupElement.firstElementChild();
    header.required("first child element of " + std::string(groupElement.name()));

    // The first child is the header record, whatever its name.
    writeRecordElement(header, *cursor);

    // Both sides step past the header, so its description cannot match a later element.
    writeElements(header.nextElementSibling(), cursor->nextElementSibling(), groupDescription);
}

void TargetConverter::writeElements(XmlNode first, const DescriptionElement* cursor,
                                    const DescriptionElement& groupDescription) {
    if (cursor == nullptr) return;
    std::string_view expected = cursor->text(Attribute::ElementName);
    for (XmlNode element = first; element; element = element.nextElementSibling()) {
        // The cursor stays put after a match. With descriptions A, B the elements A, A, B pass,
        // but A, B, A fails: the search for the last A starts at B and runs out of descriptions.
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
        if (cursor->name() == "GroupDescription")
            processGroup(element, *cursor);
        else
            writeRecordElement(element, *cursor);
    }
}
