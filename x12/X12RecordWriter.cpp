// SPDX-License-Identifier: Apache-2.0
#include "x12/X12RecordWriter.h"

#include <cstring>
#include <string>

#include "failure/Failure.h"
#include "text/Limits.h"
#include "text/PrintableText.h"
#include "x12/EnvelopeAscii.h"

namespace {

// Builds X12 segments as text and sends them to the output, with delimiters taken from a
// description. The constructor reads and checks the delimiters once. After that, writeRecord makes
// a segment from the inherited data cells, and writeControlSegment makes one from a plain list of
// values. Both assemble it in the shared buffer segment_ and pass it to appendSegment, which
// checks the length, writes and counts, so a segment reaches the output only when it is complete.
std::string shown(char delimiter) { return printableText(std::string_view(&delimiter, 1)); }

}  // namespace

// Any missing, unreadable or clashing delimiter fails here, before a segment is written.
X12RecordWriter::X12RecordWriter(const DescriptionTree& description, ByteSink& output) : RecordWriter(output) {
    // The delimiter of `name` from `setting` (required unless `optional`), as one byte; it
    // is looked up in `container`, or in the whole description.
    const auto delimiter = [root = description.root()](const DescriptionElement* setting, const char* name,
                                                       bool optional,
                                                       const DescriptionElement* container = nullptr) -> char {
        // 0 stands for a delimiter that is not set, which is why a described value of 0 is refused
        // below.
        if (setting == nullptr && optional) return 0;
        const std::string_view text =
            requiredIn(setting, name, container != nullptr ? container : root).text(Attribute::Value);
        if (!isCharacterText(text) || characterFromText(text) == 0)
            fail(std::string("Error - ") + name + " value " + printableText(text) +
                 " is neither one character nor a hexadecimal character code");
        return characterFromText(text);
    };
    const DescriptionElement* delimiters = description.first("Delimiters");
    const DescriptionElement* terminator =
        delimiters == nullptr ? nullptr : delimiters->firstDescendant("SegmentTerminator");
    // The terminator is looked up inside Delimiters when there is such an element, and in the
    // whole description otherwise.
    const char segmentTerminator = delimiter(terminator, "SegmentTerminator", false, delimiters);
    elementSeparator_ = delimiter(description.first("ElementSeparator"), "ElementSeparator", false);
    componentSeparator_ = delimiter(description.first("ComponentSeparator"), "ComponentSeparator", false);
    repetitionSeparator_ = delimiter(description.first("RepetitionSeparator"), "RepetitionSeparator", true);
    releaseCharacter_ = delimiter(description.first("ReleaseCharacter"), "ReleaseCharacter", true);
    setTerminator(segmentTerminator, 0);

    // A receiver tells the parts of a segment apart only by different delimiters.
    const char all[] = {segmentTerminator, elementSeparator_, componentSeparator_, repetitionSeparator_};
    // Compares each pair once. Only the repetition separator can be 0 here, and an unset one
    // clashes with nothing.
    for (std::size_t i = 0; i < std::size(all); ++i)
        for (std::size_t j = i + 1; j < std::size(all); ++j)
            if (all[i] != 0 && all[i] == all[j])
                fail("Error - The delimiters of the interchange are not all different: segment terminator " +
                     shown(segmentTerminator) + ", element separator " + shown(elementSeparator_) +
                     ", component separator " + shown(componentSeparator_) +
                     (repetitionSeparator_ != 0 ? ", repetition separator " + shown(repetitionSeparator_) : ""));
    segment_.reserve(static_cast<std::size_t>(kRecordSize));
}

// A field counts as composite as soon as it has a child element; its own text plays no part.
bool X12RecordWriter::isCompositeElement(XmlNode field) const { return static_cast<bool>(field.firstElementChild()); }

// Values are not escaped. One that holds a delimiter stops the run, because a receiver would split
// it in the wrong place.
void X12RecordWriter::checkValue(std::string_view value, std::string_view name) const {
    const struct {
        char delimiter;
        const char* what;
    } delimiters[] = {{elementSeparator_, "element separator"},
                      {componentSeparator_, "component separator"},
                      {segmentTerminator(), "segment terminator"}};
    for (const auto& d : delimiters)
        if (value.find(d.delimiter) != std::string_view::npos)
            fail("Error - Value of " + std::string(name) + " holds the " + d.what + " " + shown(d.delimiter) +
                 ", which would break the segment: " + printableText(value));
}

// Absent elements show only as extra separators before the next value, so none trail at the end.
// With tag XX and separators * and :, the values A at element 1, B at element 3 component 1 and C
// at element 3 component 3 give XX*A**B::C before the terminator.
void X12RecordWriter::writeRecord(const DescriptionElement& segmentDescription) {
    try {
        segment_.assign(segmentDescription.tag());
        std::int32_t lastElement = 0;
        std::int32_t component = 1;
        for (std::int32_t i = 0; i <= lastCell(); ++i) {
            DataCell& value = *cell(i);
            const std::int32_t field = value.getFieldNumber();
            const std::int32_t sub = value.getSubFieldNumber();
            const bool startsElement = field != lastElement;
            if (startsElement) {
                component = 1;
                if (field > lastElement) {
                    appendSeparators(field - lastElement, elementSeparator_);
                    lastElement = field;
                }
            } else if (sub == 0 || sub <= component) {
                // The same element again (a field or composite element repeated in the
                // record): one more repetition of it.
                const std::string_view name = value.fieldDescription().text(Attribute::ElementName);
                if (repetitionSeparator_ == 0)
                    fail("Error - Element " + std::string(name) + " is repeated in segment " +
                         std::string(segmentDescription.tag()) + ", and the description sets no repetition separator");
                segment_.push_back(repetitionSeparator_);
                component = 1;
            }
            // `component` is the position already reached, so only the difference is added: going
            // from 1 to 3 takes two separators. A simple value has 0 here and adds none.
            if (component < sub) {
                appendSeparators(sub - component, componentSeparator_);
                component = sub;
            }
            // Conversion comes first, because the delimiter check has to see the text that really
            // goes into the segment.
            convertCell(value, true);
            const std::string_view content(value.content(), static_cast<std::size_t>(value.length()));
            checkValue(content, value.fieldDescription().text(Attribute::ElementName));
            segment_.append(content);
            // `content` is a view of the cell's value, so the cell is released only after the text
            // has been appended.
            releaseCell(i);
        }
        clearCells();
    } catch (...) {
        // Nothing of this segment has been written yet; clearing the cells keeps its values out of
        // the next one.
        clearCells();
        throw;
    }
    segment_.push_back(segmentTerminator());
    appendSegment(segment_);
}

// `count` must not be negative, since it is converted to an unsigned size. The callers pass only
// positive differences.
void X12RecordWriter::appendSeparators(std::int32_t count, char separator) {
    // Positions come from the description: a far one must not grow the segment unbounded.
    if (segment_.size() + static_cast<std::size_t>(count) > static_cast<std::size_t>(kRecordSize))
        fail("Error - Segment longer than " + std::to_string(kRecordSize) + " bytes: " + printableText(segment_));
    segment_.append(static_cast<std::size_t>(count), separator);
}

// The limit includes the terminator, which the callers have already added. The count rises only
// after writeOut returns, and covers control segments as well as records.
void X12RecordWriter::appendSegment(std::string_view segment) {
    if (segment.size() > static_cast<std::size_t>(kRecordSize))
        fail("Error - Segment longer than " + std::to_string(kRecordSize) + " bytes: " + printableText(segment));
    writeOut(segment);
    ++segmentCount_;
}

// `values` and `names` must both hold `count` entries. A null name lets its value through
// unchecked.
void X12RecordWriter::writeControlSegment(std::string_view tag, const std::string_view* values,
                                          const char* const* names, std::size_t count, bool skipEmpty) {
    segment_.assign(tag);
    for (std::size_t i = 0; i < count; ++i) {
        // Skipping drops the separator too, so later values move up: A, empty, B gives two
        // elements with skipEmpty and three without.
        if (skipEmpty && values[i].empty()) continue;
        if (names[i] != nullptr) {
            checkValue(values[i], names[i]);
            checkEnvelopeAscii(values[i], names[i]);
        }
        segment_.push_back(elementSeparator_);
        segment_.append(values[i]);
    }
    segment_.push_back(segmentTerminator());
    appendSegment(segment_);
}
