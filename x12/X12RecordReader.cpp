// SPDX-License-Identifier: Apache-2.0
#include "x12/X12RecordReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/Failure.h"
#include "description/DescriptionAdvice.h"

void X12RecordReader::setDelimiters(char elementSeparator, char componentSeparator, char segmentTerminator) noexcept {
    elementSeparator_ = elementSeparator;
    componentSeparator_ = componentSeparator;
    setTerminator(segmentTerminator, 0);
}

void X12RecordReader::skipLineEnds() {
    for (;;) {
        const int next = input().peekByte();
        if (next != '\r' && next != '\n') return;
        const char byte = static_cast<char>(next);
        if (byte == elementSeparator_ || byte == componentSeparator_ || byte == segmentTerminator()) return;
        static_cast<void>(input().nextByte());
    }
}

std::int32_t X12RecordReader::readRecord() {
    const std::int32_t status = readRecordVariableLength();
    if (status >= 0) skipLineEnds();
    return status;
}

std::string_view X12RecordReader::getRecordTag() {
    const std::string_view segment = segmentText();
    const std::size_t at = segment.substr(0, 4).find(elementSeparator_);
    if (at == std::string_view::npos) {
        Failure failure("Error - no segment tag in input segment: ");
        failure.err(std::string(segment));
        throw failure;
    }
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
    SegmentParse(X12RecordReader& reader, const DescriptionElement& segment)
        : reader_(reader), segment_(segment), text_(reader.segmentText()) {}

    void run() {
        current_ = segment_.firstElementChild();
        // The element's name goes into the message only when it is needed.
        if (current_ == nullptr) required(current_, "element description of " + segment_.describe());
        currentNumber_ = current_->number(Attribute::FieldNumber);
        // The elements begin at the first element separator from the third character on.
        const std::size_t start = text_.size() > 2 ? text_.find(reader_.elementSeparator(), 2) : std::string_view::npos;
        if (start == std::string_view::npos) failParse(text_.size());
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
                at = end - 1;
                state = State::Data;
            }
        }
        // A trailing separator stands for no value: the segment must end in data.
        if (state != State::Data) failParse(text_.size());
    }

private:
    [[noreturn]] void failNotInGrammar(bool withComponent) const {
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

    [[noreturn]] void failParse(std::size_t characterPosition) const {
        Failure failure("Error parsing EDI segment: ");
        failure.err("Element position in segment: " + std::to_string(element_));
        failure.err("Component element position in composite: " + std::to_string(component_));
        failure.err("Character position in segment: " + std::to_string(characterPosition));
        failure.err(std::string(text_));
        throw failure;
    }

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
        if (element_ < currentNumber_) return;  // no description names this position
        if (current_->name() == "CompositeStructureDescription") {
            composite_ = current_;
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
            Failure failure("Error - Element " + std::to_string(element_) + " of segment " +
                            std::string(segment_.text(Attribute::TagValue)) +
                            " holds a component separator but is not described as a composite");
            failure.err(std::string(text_));
            throw failure;
        }
        matchComponent();
    }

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
        if (component_ != 0) cell.setSubFieldNumber(static_cast<std::int32_t>(component_));
        const auto capacity = static_cast<std::size_t>(DataCell::kCapacity);
        cell.putField(value.data(), static_cast<std::int32_t>(std::min(value.size(), capacity)));
        // One byte more than a cell holds fails as the byte-wise fill does.
        if (value.size() > capacity) cell.putByte(value[capacity]);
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

void X12RecordReader::parseRecord(const DescriptionElement& segmentDescription) {
    SegmentParse(*this, segmentDescription).run();
}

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
        clearCells();
        throw;
    }
}
