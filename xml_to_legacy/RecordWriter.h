// SPDX-License-Identifier: Apache-2.0
#pragma once
// The XML-to-legacy side of record handling: loads the field elements of one input
// record element into cells, and (the format's business) writes the cells as one
// legacy record to the output. Each format derives its writer from this class and
// provides writeRecord.
//
// The output is the document loop's; the writer only appends to it.
#include <cstdint>
#include <string>
#include <string_view>

#include "descriptions/RecordHandler.h"
#include "io/ByteSink.h"
#include "xml/XmlNode.h"

class RecordWriter : public RecordHandler {
public:
    static constexpr std::int32_t kElementTextSize = limits::kCellCapacity;

    explicit RecordWriter(ByteSink& output);
    ~RecordWriter() override;

    // Field elements of one input record element -> cells. Field elements are matched
    // to the field descriptions (the element children of `recordDescription`) by name,
    // forward only; empty ones (nothing in them, or only comments and processing
    // instructions) are skipped. A composite element (see isCompositeElement) is loaded
    // the same way against its CompositeStructureDescription, one cell per component.
    // Fails with "<name> Field Element not in Record Grammar for <record name>" for a
    // field element no remaining description names (one holding elements included), with
    // an "Error - " line naming the element and the record for a field element that holds
    // elements in a format without composites, with an "Error - " line for a composite
    // element described as a simple field or the other way round, and with the messages
    // of getElementText and createDataCell.
    virtual void loadRecord(XmlNode recordElement, const DescriptionElement& recordDescription);
    // Converts the current cells, writes one legacy record and deletes the cells.
    virtual void writeRecord(const DescriptionElement& recordDescription) = 0;

    // The value of `element`, its text and CDATA sections joined (see
    // XmlNode::forEachTextPiece), converted to the code page, into a zeroed buffer of
    // `size` bytes (terminating zero included); empty when it has no text. Fails with
    // the buffer overflow report when the text does not fit, with an "Error - " line
    // naming the element when it has no form in the code page, and with the line of
    // loadRecord when the element holds elements: a value beside them would be lost.
    void getElementText(XmlNode element, char* buffer, std::int32_t size) const;

    // The element being loaded or written, for the "Location - " line of a failure.
    XmlNode currentElement() const noexcept { return currentElement_; }
    void noteElement(XmlNode element) noexcept { currentElement_ = element; }
    // The field element whose value failed to convert in the current record
    // ("element <name>"), or empty.
    const std::string& failedField() const noexcept { return failedField_; }

protected:
    // Whether a field element is a composite of component elements; none are in formats
    // without composites.
    virtual bool isCompositeElement(XmlNode /*field*/) const { return false; }
    ByteSink& output() noexcept { return output_; }
    // convertFromXML on `cell`, then fitToField when `fit`; a failure of either is noted
    // as the failure of the cell's field element (failedField).
    void convertCell(DataCell& cell, bool fit);
    // Appends one whole record to the output; fails with "Error - Failure in writing
    // output file <path>: <reason>" when the output has failed, and after the record
    // when a signal asked the run to end.
    void writeOut(std::string_view record);
    // Hands everything appended to the system and, for a regular file, to the disk;
    // fails as writeOut does when that fails.
    void flushOutputToDisk();
    // The joined text of `element` in the code page, into `buffer` (`size` bytes); its
    // length. Only the bytes of the text and the zero after it are written. Element
    // children are not looked at (the callers have); other failures as getElementText.
    std::size_t elementText(XmlNode element, char* buffer, std::int32_t size) const;
    // "Error - Field element <name> of record <record> holds elements; ...".
    [[noreturn]] static void failHoldsElements(XmlNode field, XmlNode record);

private:
    [[noreturn]] void failWriting() const;

    ByteSink& output_;
    XmlNode currentElement_;
    std::string failedField_;
};
