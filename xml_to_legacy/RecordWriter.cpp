// SPDX-License-Identifier: Apache-2.0
#include "xml_to_legacy/RecordWriter.h"

#include <cstring>
#include <string>

#include "failure/Diagnostics.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "io/EncodingChoice.h"
#include "text/CodePage.h"
#include "text/Numbers.h"

namespace {
// Clamps rather than casts, because narrowing a long that does not fit would give an unrelated
// number: 3000000000 becomes 2147483647 where long has 64 bits. Where long has 32 bits neither
// limit is ever passed.
std::int32_t toInt32(long value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}
}  // namespace

// Only a reference is kept, so the output must outlive the writer.
RecordWriter::RecordWriter(ByteSink& output) : output_(output) {}

RecordWriter::~RecordWriter() = default;

// The pieces are converted one behind the other. With 4 bytes written into a buffer of 10, the
// next piece starts at offset 4 and has 6 bytes left, its terminating zero included.
std::size_t RecordWriter::elementText(XmlNode element, char* buffer, std::int32_t size) const {
    if (size <= 0) failBufferOverflow("RecordHandler::getElementText");
    // An element without text pieces never enters the callback below, and still has to give an
    // empty string.
    buffer[0] = '\0';
    // Each piece is converted in place after the one before it, so joining needs no copy.
    std::size_t length = 0;
    element.forEachTextPiece([&](std::string_view piece) {
        std::size_t added = 0;
        switch (CodePage::documentTextToLocal(piece, buffer + length, static_cast<std::size_t>(size) - length, added)) {
            // This return leaves only the callback, so the walk goes on with the next piece.
            case CodePage::Result::Ok: length += added; return;
            case CodePage::Result::TooLong: buffer[0] = '\0'; failBufferOverflow("RecordHandler::getElementText");
            case CodePage::Result::Unconvertible: break;
        }
        // Earlier pieces may already stand in the buffer; a failed element must not leave half a
        // value behind.
        buffer[0] = '\0';
        Failure failure("Error - Text of element " + std::string(element.name()) +
                        " cannot be converted to the code page " + CodePage::name());
        failure.note(EncodingChoice::valueNote(EncodingChoice::Direction::Writing));
        throw failure;
    });
    return length;
}

// A null `record` is allowed, as an element may have no parent; the message then leaves out the
// record's name.
void RecordWriter::failHoldsElements(XmlNode field, XmlNode record) {
    fail("Error - Field element " + std::string(field.name()) +
         (record ? " of record " + std::string(record.name()) : std::string()) +
         " holds elements; a field holds only text");
}

void RecordWriter::getElementText(XmlNode element, char* buffer, std::int32_t size) const {
    // The guard matters because a negative size cast to size_t would become a huge count.
    // elementText reports such a size afterwards.
    if (size > 0) std::memset(buffer, 0, static_cast<std::size_t>(size));
    if (element.firstElementChild()) failHoldsElements(element, element.parent());
    try {
        const std::size_t length = elementText(element, buffer, size);
        std::memset(buffer + length, 0, static_cast<std::size_t>(size) - length);
    } catch (...) {
        // elementText empties only the first byte when it fails, so the whole buffer is cleared
        // again to keep the promise of a zeroed one.
        if (size > 0) std::memset(buffer, 0, static_cast<std::size_t>(size));
        throw;
    }
}

// Moves through fields and descriptions side by side, never back. With descriptions A, B, C and
// fields A, C, C, the first C skips B and the second matches C again; a B after that fails.
void RecordWriter::loadRecord(XmlNode recordElement, const DescriptionElement& recordDescription) {
    currentElement_ = recordElement;
    // A name left from an earlier record would otherwise be added to the location of a failure in
    // this one.
    failedField_.clear();
    // The message is built only when it is needed: this runs for every record.
    const DescriptionElement* description = recordDescription.firstElementChild();
    if (description == nullptr) required(description, "Field description of " + recordDescription.describe());
    std::string_view expected = description->text(Attribute::ElementName);

    char text[kElementTextSize];
    for (XmlNode field = recordElement.firstChild(); field; field = field.nextSibling()) {
        if (!field.isElement()) continue;
        currentElement_ = field;
        // An element inside a field is either a component of a composite or a value that
        // would be lost; its text is not read either way.
        const bool holdsElements = static_cast<bool>(field.firstElementChild());
        const bool composite = holdsElements && isCompositeElement(field);
        const std::size_t length = holdsElements ? 0 : elementText(field, text, kElementTextSize);
        // An empty field element stands for an absent field: no cell, and the
        // description cursor stays where it is.
        if (!holdsElements && length == 0) continue;

        while (!field.nameIs(expected)) {
            description = description->nextElementSibling();
            if (description == nullptr)
                fail(std::string(field.name()) + " Field Element not in Record Grammar for " +
                     std::string(recordDescription.text(Attribute::ElementName)));
            expected = description->text(Attribute::ElementName);
        }
        // Checked only after the name was matched, so an unknown element is reported as missing
        // from the grammar even when it holds elements.
        if (holdsElements && !composite) failHoldsElements(field, recordElement);

        const bool describedAsComposite = description->name() == "CompositeStructureDescription";
        if (composite != describedAsComposite)
            fail("Error - Element " + std::string(field.name()) +
                 (composite ? " holds elements but is not described as a composite"
                            : " holds a value but is described as a composite"));
        if (composite) {
            // The components, by the composite's own descriptions.
            loadRecord(field, *description);
            // The composite itself gets no cell, and the description cursor stays on it, so a
            // repeated composite element matches again.
            continue;
        }

        const std::int32_t fieldNumber = toInt32(description->number(Attribute::FieldNumber));
        DataCell& cell = createDataCell(fieldNumber, *description);
        if (description->has(Attribute::SubFieldNumber))
            cell.setSubFieldNumber(toInt32(description->numberOf(Attribute::SubFieldNumber)));
        // The length goes along because the buffer is reused without clearing: after "ABCDE", the
        // value "XY" leaves "DE" behind its terminating zero.
        cell.putField(text, static_cast<std::int32_t>(length));
    }
    // Writing follows loading, so a failure there is placed at the record and not at its last
    // field.
    currentElement_ = recordElement;
}

// While cells are converted the noted element is the whole record, so the field's name is kept
// here for the location that TargetConverter::convertDocument builds.
void RecordWriter::convertCell(DataCell& cell, bool fit) {
    try {
        cell.convertFromXML();
        if (fit) cell.fitToField();
    } catch (Failure&) {
        failedField_ = "element " + std::string(cell.fieldDescription().text(Attribute::ElementName));
        throw;
    }
}

void RecordWriter::writeOut(std::string_view record) {
    output_.append(record);
    if (!output_.ok()) failWriting();
    // A signal ends the run here, with the record complete in the output.
    checkInterruption();
}

void RecordWriter::flushOutputToDisk() {
    if (!output_.flushToDisk()) failWriting();
}

void RecordWriter::failWriting() const {
    fail("Error - Failure in writing output file " + output_.name() + ": " + std::strerror(output_.error()));
}
