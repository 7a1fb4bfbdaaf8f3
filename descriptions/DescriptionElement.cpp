// SPDX-License-Identifier: Apache-2.0
#include "descriptions/DescriptionElement.h"

#include <algorithm>

#include "descriptions/DescriptionAdvice.h"
#include "descriptions/DescriptionTree.h"
#include "failure/ComError.h"
#include "text/Limits.h"

// Answers questions about one element of a description: its attributes, its tag and its
// descendants of a given name. The enumerator serves as the index into kNames, so the names must
// stand in the order of the Attribute enumeration. text, number and isFalse read values already
// stored in attributes_ and share throwMissing, whereas attribute reports an absent one as
// nullopt. Errors for missing attributes and settings also carry a text from the advice namespace
// that says how to mend the description.
std::string_view attributeName(Attribute attribute) noexcept {
    static constexpr std::array<std::string_view, kAttributeCount> kNames = {
        "ElementName", "TagValue",    "DataType",  "FieldNumber",      "SubFieldNumber",
        "Offset",      "Length",      "MinLength", "MaxLength",        "FillCharacter",
        "Truncatable", "DelimitText", "value",     "RecordTerminator", "ColumnName",
    };
    return kNames[static_cast<std::size_t>(attribute)];
}

std::string DescriptionElement::describe() const {
    std::string text = "element <" + name_ + ">";
    const std::string& path = tree_->path();
    // The line is given only together with a path, since a line number alone would not say which
    // document it belongs to.
    if (!path.empty() && line_ > 0)
        text += " (" + path + " line " + std::to_string(line_) + ")";
    else if (!path.empty())
        text += " (" + path + ")";
    return text;
}

const std::string& DescriptionElement::documentPath() const noexcept { return tree_->path(); }

std::optional<std::string_view> DescriptionElement::attribute(Attribute attribute) const noexcept {
    const AttributeValue& value = attributes_[index(attribute)];
    if (!value.present) return std::nullopt;
    return std::string_view(value.text);
}

void DescriptionElement::throwMissing(Attribute attribute) const {
    ComError error(status::kTypeMismatch, kXmlLayerSource,
                   "Attribute " + std::string(attributeName(attribute)) + " is missing on " + describe());
    // Attached before the throw, so that whoever catches the error has both the message and the
    // way to mend it.
    error.blameDescription(advice::missingAttribute(*this, attribute));
    throw error;
}

std::string_view DescriptionElement::text(Attribute attribute) const {
    const AttributeValue& value = attributes_[index(attribute)];
    // Only absence raises the error; an attribute that is present with an empty text is returned
    // as an empty view.
    if (!value.present) [[unlikely]]
        throwMissing(attribute);
    return value.text;
}

long DescriptionElement::number(Attribute attribute) const {
    const AttributeValue& value = attributes_[index(attribute)];
    if (!value.present) [[unlikely]]
        throwMissing(attribute);
    // The stored number is returned as it is; the text is not parsed again here.
    return value.number;
}

bool DescriptionElement::isFalse(Attribute attribute) const {
    const AttributeValue& value = attributes_[index(attribute)];
    if (!value.present) [[unlikely]]
        throwMissing(attribute);
    return value.isFalse;
}

std::string_view DescriptionElement::tag() const {
    // Read before the status is looked at, so that an absent TagValue raises the ComError of the
    // missing attribute. The text is also needed for the message about a value the code page
    // cannot express.
    const std::string_view text = this->text(Attribute::TagValue);
    // The grammar's TagValue is the header tag of every document; the others name the
    // description they belong to.
    const bool grammar = name_ == "Grammar";
    switch (localTagValue_.status) {
        case LocalText::Status::Ok: return localTagValue_.text;
        case LocalText::Status::TooLong:
            if (grammar) fail("Error - Grammar TagValue longer than " + std::to_string(limits::kText) + " characters");
            fail("Error - TagValue longer than " + std::to_string(limits::kText) +
                 " characters in the description of " + std::string(attribute(Attribute::ElementName).value_or(name_)));
        case LocalText::Status::Unconvertible:
            fail(std::string(grammar ? "Error - Grammar TagValue" : "Error - TagValue") +
                 " not representable in the code page : " + std::string(text));
    }
    return localTagValue_.text;
}

std::span<const DescriptionElement* const> DescriptionElement::descendants(std::string_view name) const {
    const std::span<const DescriptionElement* const> all = tree_->elementsNamed(name);
    // The descendants of an element are the elements after it up to the end of its
    // subtree, in document order: one contiguous run of the list.
    const auto after = [](const DescriptionElement* e, std::size_t order) { return e->order_ <= order; };
    // Both binary searches need the list sorted by order_. For an element with order_ 4 and
    // subtreeEnd_ 9, listed elements of order 2, 4, 5, 8 and 12 give the run 5, 8: the first
    // search passes everything up to 4, the element itself included, and the second ends the run
    // before 12.
    const auto begin =
        std::partition_point(all.begin(), all.end(), [&](const DescriptionElement* e) { return after(e, order_); });
    const auto end =
        std::partition_point(begin, all.end(), [&](const DescriptionElement* e) { return after(e, subtreeEnd_); });
    return {begin, end};
}

const DescriptionElement* DescriptionElement::firstDescendant(std::string_view name) const {
    const auto found = descendants(name);
    return found.empty() ? nullptr : found.front();
}

// Turns a null pointer into a ComError, so that the caller can use the reference without a check
// of its own.
const DescriptionElement& required(const DescriptionElement* element, std::string_view what) {
    if (element == nullptr) throw ComError(status::kInvalidPointer, kXmlLayerSource, std::string(what) + " is missing");
    return *element;
}

const DescriptionElement& requiredIn(const DescriptionElement* element, std::string_view name,
                                     const DescriptionElement* container) {
    if (element != nullptr) return *element;
    ComError error(status::kInvalidPointer, kXmlLayerSource, std::string(name) + " is missing");
    // Without a container there is no place in the description to name, so the error then goes out
    // with its message alone.
    if (container != nullptr) error.blameDescription(advice::missingSetting(*container, name));
    throw error;
}
