// SPDX-License-Identifier: Apache-2.0
#include "x12/X12RecordReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "descriptions/DescriptionAdvice.h"
#include "failure/Failure.h"

// Reads an X12 interchange segment by segment, matches each segment's elements and components to a
// description by position, and turns the matched values into XML. The delimiters have to be set
// before segments can be split; readRecord then fetches a segment, parseRecord fills the inherited
// data cells from it, and writeRecordToXML empties those cells into the document. SegmentParse
// does the matching and records what it is about to fail with through noteFault. After a failure,
// currentFault hands out that note, or parses the segment again to find the value that would not
// convert.
void X12RecordReader::setDelimiters(char elementSeparator, char componentSeparator, char segmentTerminator) noexcept {
    elementSeparator_ = elementSeparator;
    componentSeparator_ = componentSeparator;
    setTerminator(segmentTerminator, 0);
}

// Peeks before it takes, so the first byte of the next segment stays in the input. Line ends are
// passed over in either mode, blanks and tabs only when tolerance is enabled.
void X12RecordReader::skipLineEnds() {
    std::size_t blanks = 0;
    for (;;) {
        // A failed read is reported by the next record read.
        const IoResult<ByteSource::Byte> next = input().peekByte();
        if (!next || !next.value()) break;
        const char byte = static_cast<char>(*next.value());
        const bool lineEnd = byte == '\r' || byte == '\n';
        const bool blank = (byte == ' ' || byte == '\t') && tolerance_.enabled();
        if (!lineEnd && !blank) break;
        // A delimiter may itself be a line feed, a tab or a blank. Such a byte belongs to the next
        // segment, so skipping stops in front of it.
        if (byte == elementSeparator_ || byte == componentSeparator_ || byte == segmentTerminator()) break;
        static_cast<void>(input().nextByte());
        if (blank) ++blanks;
    }
    if (blanks > 0 && tolerance_.occurs(X12Tolerance::Departure::BlanksAfterTerminator))
        tolerance_.warn(reporter(), "Warning - Blanks or tabs after the terminator of this segment are passed over",
                        location());
}

// Negative statuses go straight back to the caller. With tolerance enabled the loop repeats until
// a segment with content arrives, so the caller sees no zero length; without it, an empty segment
// is returned as length 0.
std::int32_t X12RecordReader::readRecord() {
    for (;;) {
        std::int32_t status = readRecordVariableLength();
        if (status < 0) return status;
        if (tolerance_.enabled()) {
            if (status == 0) {
                if (tolerance_.occurs(X12Tolerance::Departure::EmptySegment))
                    tolerance_.warn(
                        reporter(),
                        "Warning - An empty segment (a segment terminator right after another) is passed over",
                        location());
                // It is no segment: the next one takes its number.
                restartNumbering(recordNumber());
                skipLineEnds();
                continue;
            }
            // Trimming comes before the line ends are skipped and can shorten the segment, so the
            // new length replaces the one that was read.
            status = dropTrailingSeparators(status);
        }
        skipLineEnds();
        return status;
    }
}

// Compacts the segment in place. With * and : as separators, the 15 bytes of N1*ST*A:B::*X**
// become the 11 bytes of N1*ST*A:B*X. Empty elements in the middle keep their separators, because
// later elements are found by position.
std::int32_t X12RecordReader::dropTrailingSeparators(std::int32_t length) {
    char* text = record();
    const auto size = static_cast<std::size_t>(length);
    // The tag's separator stays, so that the tag is still found.
    const std::size_t tagEnd = std::string_view(text, std::min<std::size_t>(size, 4)).find(elementSeparator_);
    // Without a separator among the first four characters there is no tag to protect, and the
    // segment is left as it is for getRecordTag to refuse.
    if (tagEnd == std::string_view::npos) return length;
    const std::size_t keep = tagEnd + 1;
    const auto endsComposite = [&](char byte) {
        return byte == componentSeparator_ || (repetitionSeparator_ != 0 && byte == repetitionSeparator_);
    };
    // `out` never gets ahead of `at`, so writing cannot overwrite bytes that are still to be read.
    // It also never falls below `keep`, which protects the tag and its separator.
    std::size_t out = keep;
    for (std::size_t at = keep; at < size; ++at) {
        const char byte = text[at];
        if (byte == elementSeparator_)
            while (out > keep && endsComposite(text[out - 1])) --out;
        text[out++] = byte;
    }
    while (out > keep && (text[out - 1] == elementSeparator_ || endsComposite(text[out - 1]))) --out;
    // Equal sizes mean that nothing was dropped, so neither the record nor the warnings are
    // touched.
    if (out == size) return length;
    // The bytes given up are zeroed, so no remains of the old ending follow the shortened segment
    // in the buffer.
    std::memset(text + out, 0, size - out);
    setRecordLength(static_cast<std::int32_t>(out));
    if (tolerance_.occurs(X12Tolerance::Departure::TrailingSeparators))
        tolerance_.warn(reporter(),
                        "Warning - Separators that stand for no value at the end of this segment or of one of its "
                        "composites are dropped",
                        location());
    return static_cast<std::int32_t>(out);
}

// The returned view points into tag_, so the next call overwrites it. For ST*850*0001 the
// separator is found at 2 and the tag is ST.
std::string_view X12RecordReader::getRecordTag() {
    const std::string_view segment = segmentText();
    const std::size_t at = segment.substr(0, 4).find(elementSeparator_);
    if (at == std::string_view::npos) {
        Failure failure("Error - no segment tag in input segment: ");
        failure.err(std::string(segment));
        throw failure;
    }
    // The search covers indexes 0 to 3, so at most three bytes are copied into the four of tag_.
    std::memcpy(tag_, segment.data(), at);
    return {tag_, at};
}

namespace {

// The state of the walk over a segment: after an element separator, after a component
// separator, in data.
enum class State { Element, Component, Data };

// The walk over one segment, matching positions to descriptions as it goes.
class SegmentParse {
public:
    // Keeps references to the reader and the description and a view of the segment text. All three
    // must stay unchanged while the walk runs.
    SegmentParse(X12RecordReader& reader, const DescriptionElement& segment)
        : reader_(reader), segment_(segment), text_(reader.segmentText()) {}

    // Walks the text once, from the separator after the tag to the end. Empty elements between two
    // separators are accepted, but the last thing in the segment must be a value.
    void run() {
        current_ = segment_.firstElementChild();
        // The element's name goes into the message only when it is needed.
        if (current_ == nullptr) required(current_, "element description of " + segment_.describe());
        currentNumber_ = current_->number(Attribute::FieldNumber);
        // The elements begin at the first element separator from the third character on.
        const std::size_t start = text_.size() > 2 ? text_.find(reader_.elementSeparator(), 2) : std::string_view::npos;
        if (start == std::string_view::npos) failParse(text_.size());
        // Tolerant reading leaves the tag's separator of a segment whose elements are all
        // empty: a segment without values.
        if (start + 1 == text_.size() && reader_.tolerance().enabled()) return;
        // The loop starts on a separator, so the first pass calls enterElement and element_
        // becomes 1 before any value is met.
        State state = State::Element;
        for (std::size_t at = start; at < text_.size(); ++at) {
            const char byte = text_[at];
            if (byte == reader_.elementSeparator()) {
                // A composite may not end with an empty component.
                if (state == State::Component) failParse(at + 1);
                enterElement();
                state = State::Element;
            } else if (byte == reader_.componentSeparator()) {
                enterComponent();
                state = State::Component;
            } else {
                // A value runs up to the next separator: it goes into its cell in one copy.
                std::size_t end = at + 1;
                while (end < text_.size() && text_[end] != reader_.elementSeparator() &&
                       text_[end] != reader_.componentSeparator())
                    ++end;
                addValue(text_.substr(at, end - at));
                // The loop's own increment then lands on the separator that ended the value, or on
                // the end of the text.
                at = end - 1;
                state = State::Data;
            }
        }
        // A trailing separator stands for no value: the segment must end in data.
        if (state != State::Data) failParse(text_.size());
    }

private:
    // Used when a position has no description. `withComponent` adds the component to the message
    // and the note; the order advice looks at the composite's children only when a composite is
    // being matched, and at the segment's children otherwise.
    [[noreturn]] void failNotInGrammar(bool withComponent) const {
        reader_.noteFault("3", element_, withComponent ? component_ : 0);
        std::string line = std::to_string(element_) + " ";
        if (withComponent) line += std::to_string(component_) + " ";
        line += " Field not in Record Grammar for ";
        line += segment_.text(Attribute::TagValue);
        Failure failure(std::move(line));
        failure.err(std::string(text_));
        // Descriptions out of the order of their numbers are passed over unseen.
        if (withComponent && composite_ != nullptr)
            failure.blameDescription(
                advice::fieldOrder(composite_->children(), Attribute::SubFieldNumber, component_, componentCursor_));
        else
            failure.blameDescription(
                advice::fieldOrder(segment_.children(), Attribute::FieldNumber, element_, current_));
        throw failure;
    }

    // Notes the fault without a code, since the segment could not be split. The nonzero element
    // position still tells currentFault that parsing failed here.
    [[noreturn]] void failParse(std::size_t characterPosition) const {
        reader_.noteFault({}, element_, component_);
        Failure failure("Error parsing EDI segment: ");
        failure.err("Element position in segment: " + std::to_string(element_));
        failure.err("Component element position in composite: " + std::to_string(component_));
        failure.err("Character position in segment: " + std::to_string(characterPosition));
        failure.err(std::string(text_));
        throw failure;
    }

    // Moves the description cursor forward to the first one whose number is not below the
    // element's. With descriptions 1, 3 and 4, element 2 moves the cursor to 3 and gets no target;
    // element 3 then matches without a further move.
    void enterElement() {
        ++element_;
        while (element_ > currentNumber_) {
            current_ = current_->nextElementSibling();
            if (current_ == nullptr) failNotInGrammar(false);
            currentNumber_ = current_->number(Attribute::FieldNumber);
        }
        composite_ = nullptr;
        target_ = nullptr;
        component_ = 0;
        // An undescribed position is no failure yet: it may stay empty, and only a value in it
        // makes addValue fail.
        if (element_ < currentNumber_) return;  // no description names this position
        if (current_->name() == "CompositeStructureDescription") {
            composite_ = current_;
            // The first component has no component separator in front of it, so it is matched on
            // entry. For a simple element component_ stays 0.
            component_ = 1;
            componentCursor_ = composite_->firstElementChild();
            if (componentCursor_ == nullptr)
                required(componentCursor_, "component description of " + composite_->describe());
            matchComponent();
        } else {
            target_ = current_;
        }
    }

    void enterComponent() {
        ++component_;
        if (composite_ == nullptr) {
            // Component 0 makes noteFault keep the text of the whole element, not of one
            // component.
            reader_.noteFault("6", element_, 0);
            Failure failure("Error - Element " + std::to_string(element_) + " of segment " +
                            std::string(segment_.text(Attribute::TagValue)) +
                            " holds a component separator but is not described as a composite");
            failure.err(std::string(text_));
            throw failure;
        }
        matchComponent();
    }

    // Works like enterElement, one level down: running out of descriptions fails, while a gap in
    // their numbers leaves target_ null, which only an empty component gets past.
    void matchComponent() {
        while (component_ > componentCursor_->number(Attribute::SubFieldNumber)) {
            componentCursor_ = componentCursor_->nextElementSibling();
            if (componentCursor_ == nullptr) failNotInGrammar(true);
        }
        target_ = component_ == componentCursor_->numberOf(Attribute::SubFieldNumber) ? componentCursor_ : nullptr;
    }

    void addValue(std::string_view value) {
        if (target_ == nullptr) failNotInGrammar(true);
        DataCell& cell = reader_.createDataCell(static_cast<std::int32_t>(element_), *target_);
        // A cell without a component number stands for a simple element; writeRecordToXML tells
        // the two kinds apart by this.
        if (component_ != 0) cell.setSubFieldNumber(static_cast<std::int32_t>(component_));
        const auto capacity = static_cast<std::size_t>(DataCell::kCapacity);
        cell.putField(value.data(), static_cast<std::int32_t>(std::min(value.size(), capacity)));
        // One byte more than a cell holds fails as the byte-wise fill does.
        if (value.size() > capacity) {
            // The fault has to be noted before putByte, which fails on the byte beyond the
            // capacity.
            reader_.noteFault("5", element_, component_);
            cell.putByte(value[capacity]);
        }
    }

    X12RecordReader& reader_;
    const DescriptionElement& segment_;
    const std::string_view text_;
    const DescriptionElement* current_ = nullptr;
    long currentNumber_ = 0;
    const DescriptionElement* composite_ = nullptr;
    const DescriptionElement* componentCursor_ = nullptr;
    const DescriptionElement* target_ = nullptr;
    long element_ = 0;
    long component_ = 0;
};

}  // namespace

// The segment number and description are stored before the walk, so that they are in place when it
// throws. The description must outlive a later currentFault, which parses with it again.
void X12RecordReader::parseRecord(const DescriptionElement& segmentDescription) {
    parsedSegment_ = recordNumber();
    parsedDescription_ = &segmentDescription;
    fault_ = Fault{};
    SegmentParse(*this, segmentDescription).run();
}

// The size test also keeps text[tag.size()] within the segment. Requiring the separator there
// keeps a longer tag that merely begins with `tag` from matching.
bool X12RecordReader::segmentIs(std::string_view tag) const noexcept {
    const std::string_view text = segmentText();
    return text.size() > tag.size() && text.compare(0, tag.size(), tag) == 0 && text[tag.size()] == elementSeparator_;
}

// `code` is kept as a view, so it must refer to lasting text such as a literal. For N1*ST*A:B with
// element 2 and component 2, two separators are passed to reach A:B, then one component separator
// to reach B. If the position does not exist, the value stays empty.
void X12RecordReader::noteFault(std::string_view code, long element, long component) {
    fault_.code = code;
    fault_.element = element;
    fault_.component = component;
    fault_.value.clear();
    // The element's text: the piece after its separator (element 1 follows the tag),
    // and of that the component's.
    std::string_view text = segmentText();
    const std::size_t tagEnd = text.substr(0, 4).find(elementSeparator_);
    if (tagEnd == std::string_view::npos || element < 1) return;
    text.remove_prefix(tagEnd);
    for (long i = 0; i < element; ++i) {
        const std::size_t at = text.find(elementSeparator_);
        if (at == std::string_view::npos) return;
        text.remove_prefix(at + 1);
    }
    text = text.substr(0, text.find(elementSeparator_));
    for (long j = 1; j < component; ++j) {
        const std::size_t at = text.find(componentSeparator_);
        if (at == std::string_view::npos) return;
        text.remove_prefix(at + 1);
    }
    if (component > 0) text = text.substr(0, text.find(componentSeparator_));
    fault_.value.assign(text);
}

// When `parsed` comes back false, the result is only what was noted last and does not describe the
// current segment.
X12RecordReader::Fault X12RecordReader::currentFault(bool& parsed) {
    parsed = parsedSegment_ == recordNumber() && parsedDescription_ != nullptr;
    // A code or an element position shows that parseRecord itself failed, and that note is final.
    if (!parsed || !fault_.code.empty() || fault_.element != 0) return fault_;
    // Parsed without a fault: a value was refused afterwards. Its cells are made again and
    // converted one by one until one refuses its value.
    Fault refused;
    // An interrupted conversion may have left cells behind; they must not mix with the ones the
    // second parse makes.
    clearCells();
    try {
        SegmentParse(*this, *parsedDescription_).run();
        for (std::int32_t i = 0; i <= lastCell(); ++i) {
            DataCell& value = *cell(i);
            // Copied before the conversion, so the reported value is the one the segment held.
            const std::string text(value.text());
            try {
                // Takes the same way out as a refused conversion, so both are reported by the code
                // below.
                if (value.zeroCutsText()) throw Failure();
                value.convertToXML();
            } catch (const Failure&) {
                const std::string_view type = value.fieldDescription().text(Attribute::DataType);
                refused.code = type == "X12-DT" ? "8" : type == "X12-TM" ? "9" : "6";
                refused.element = value.getFieldNumber();
                refused.component = value.getSubFieldNumber();
                refused.value = text;
                break;
            }
        }
    } catch (const Failure&) {}
    // The cells were made only for this search, so none are left for the next segment.
    clearCells();
    return refused;
}

// Relies on the cells of one composite standing next to each other. Cells for element 1, for
// components 1 and 3 of element 2 and for component 1 of element 3 give one simple element and two
// composite ones.
void X12RecordReader::writeRecordToXML(OutputDocument& document, OutputDocument::NodeId parent,
                                       const DescriptionElement& segmentDescription) {
    try {
        const OutputDocument::NodeId record = appendRecordElement(document, parent, segmentDescription);
        const auto composites = segmentDescription.descendants(FieldList::Composites);
        bool inComposite = false;
        std::int32_t compositeNumber = 0;
        OutputDocument::NodeId composite = record;
        for (std::int32_t i = 0; i <= lastCell(); ++i) {
            DataCell& value = *cell(i);
            if (value.getSubFieldNumber() == 0) {
                value.appendToXML(document, record);
                inComposite = false;
            } else {
                // compositeNumber counts only while inComposite is set; a simple value in between
                // ends the composite.
                if (!inComposite || compositeNumber != value.getFieldNumber()) {
                    const DescriptionElement* description = nullptr;
                    for (const DescriptionElement* candidate : composites)
                        if (candidate->number(Attribute::FieldNumber) == value.getFieldNumber()) {
                            description = candidate;
                            break;
                        }
                    composite = document.appendElement(
                        record, required(description, "composite description").text(Attribute::ElementName));
                    compositeNumber = value.getFieldNumber();
                    inComposite = true;
                }
                value.appendToXML(document, composite);
            }
            releaseCell(i);
        }
        clearCells();
    } catch (...) {
        // The cells are emptied on failure too, so the next segment starts with none.
        clearCells();
        throw;
    }
}
