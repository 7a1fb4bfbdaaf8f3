// SPDX-License-Identifier: Apache-2.0
#include "descriptions/DescriptionTree.h"

#include <algorithm>

#include "descriptions/CellFactory.h"
#include "text/CodePage.h"
#include "text/Limits.h"
#include "text/Numbers.h"
#include "text/Utf8.h"
#include "xml/XmlDocument.h"

namespace {

// Texts are held in fields of these sizes, their terminating zero included.
constexpr std::size_t kDataTypeField = 32;
// The header caps this name at 128 bytes, so 127 are left for the text itself; one that needs more
// gets TooLong rather than being cut.
constexpr std::size_t kElementNameField = limits::kName + 1;
constexpr std::size_t kTagField = limits::kTextField;
// A FillCharacter carries one character; up to three are accepted, only the first counts.
constexpr std::size_t kMaxFillCharacters = 3;

// The buffer is scratch space of the field's size, and only the converted bytes are copied out of
// it. On failure `text` stays empty, so callers have to look at `status` to tell a failed
// conversion from an empty text.
LocalText toLocal(std::string_view text, std::size_t field) {
    LocalText local;
    std::string buffer(field, '\0');
    std::size_t length = 0;
    switch (CodePage::toLocal(text, buffer.data(), field, length)) {
        case CodePage::Result::Ok:
            local.status = LocalText::Status::Ok;
            local.text.assign(buffer.data(), length);
            break;
        case CodePage::Result::TooLong: local.status = LocalText::Status::TooLong; break;
        case CodePage::Result::Unconvertible: local.status = LocalText::Status::Unconvertible; break;
    }
    return local;
}

// Bytes the first character of `text` takes in the code page (0 when it has no form there).
std::size_t firstCharacterLocalLength(std::string_view text) {
    if (text.empty()) return 0;
    const LocalText local = toLocal(text.substr(0, utf8::firstCharacterLength(text)), 16);
    return local.status == LocalText::Status::Ok ? local.text.size() : 0;
}

// The whole text is converted although only its first byte is used, so a second or third character
// without a code-page form makes the fill Unconvertible. "*ab" gives '*', while four characters
// give TooLong before any conversion.
FillByte paddingFill(std::string_view text) {
    FillByte fill;
    if (utf8::characterCount(text) > kMaxFillCharacters) {
        fill.status = FillByte::Status::TooLong;
        return fill;
    }
    // Three characters of at most four bytes each, and the terminating zero.
    const LocalText local = toLocal(text, 4 * kMaxFillCharacters + 1);
    if (local.status != LocalText::Status::Ok) {
        fill.status = FillByte::Status::Unconvertible;
        return fill;
    }
    // An empty text makes the zero byte the fill.
    fill.byte = local.text.empty() ? '\0' : local.text[0];
    // The first character is measured alone because the size of `local.text` covers up to three
    // characters: "ab" has two bytes there and is still Ok.
    fill.status = firstCharacterLocalLength(text) > 1 ? FillByte::Status::MultiByte : FillByte::Status::Ok;
    return fill;
}

// Unlike paddingFill, what follows the first character can neither exceed a limit nor fail the
// conversion: "*abc" gives '*' here and TooLong there.
FillByte firstCharacterFill(std::string_view text) {
    FillByte fill;
    fill.status = FillByte::Status::Ok;
    if (text.empty()) {
        fill.byte = '\0';
        return fill;
    }
    // Only the first character counts; it is converted alone.
    const LocalText local = toLocal(text.substr(0, utf8::firstCharacterLength(text)), 16);
    if (local.status != LocalText::Status::Ok || local.text.empty()) {
        fill.status = FillByte::Status::Unconvertible;
        return fill;
    }
    fill.byte = local.text[0];
    if (local.text.size() > 1) fill.status = FillByte::Status::MultiByte;
    return fill;
}

// The first capital N counts wherever it stands: "X12-N2" leaves "2" and gives 2, while "N" leaves
// an empty text and gives 0.
long impliedDecimalsOf(std::string_view dataType) {
    const std::size_t n = dataType.find('N');
    return n == std::string_view::npos ? 0 : decimalValue(dataType.substr(n + 1));
}

}  // namespace

// Works in passes that build on each other: the walk creates and links the elements, a backward
// pass sets the subtree ends (children come after their parent, so theirs are known first), then
// the code-page forms and the descendant lists are made. A document without a root leaves the tree
// empty, and root() and first() then return null.
DescriptionTree::DescriptionTree(const XmlDocument& document) : path_(document.path()) {
    const XmlNode root = document.documentElement();
    if (root.isNull()) return;

    // Pre-order walk without recursion: `open` holds the elements whose children are
    // being visited, with their document nodes and the child added last.
    struct Open {
        XmlNode node;
        DescriptionElement* element;
        DescriptionElement* lastChild;
    };
    std::vector<Open> open;
    XmlNode node = root;
    while (!node.isNull()) {
        // A deque does not move its elements when one is appended, so the addresses kept in
        // parent_, children_, nextSibling_ and byName_ stay valid while the walk goes on.
        DescriptionElement& element = elements_.emplace_back();
        element.tree_ = this;
        element.order_ = elements_.size() - 1;
        element.name_.assign(node.name());
        element.line_ = node.line();
        // The element counts itself here and adds its parent's depth further down: a group within
        // a group gets 1 + 1 = 2, and a field inside that one 0 + 2 = 2.
        if (element.name_ == "GroupDescription") ++element.groupDepth_;
        for (std::size_t a = 0; a < kAttributeCount; ++a) {
            const auto value = node.attribute(attributeName(static_cast<Attribute>(a)));
            if (!value) continue;
            auto& text = element.attributes_[a];
            text.present = true;
            text.text.assign(*value);
            text.number = decimalValue(*value);
            text.isFalse = *value == "false";
            // A text that is too long or a negative number is usable neither as a width nor as a
            // maximum: "-5" keeps -5 in `number`, but both flags stay false and `length` is 0.
            const bool shortNumber = value->size() <= limits::kNumberText && text.number >= 0;
            text.isMaximum = shortNumber;
            text.isWidth = shortNumber && text.number <= limits::kCellCapacity;
            text.length =
                shortNumber ? static_cast<std::int32_t>(std::min<long>(text.number, limits::kCellCapacity + 1)) : 0;
        }
        if (!open.empty()) {
            Open& parent = open.back();
            element.parent_ = parent.element;
            element.groupDepth_ += parent.element->groupDepth_;
            if (parent.lastChild != nullptr) parent.lastChild->nextSibling_ = &element;
            parent.lastChild = &element;
            parent.element->children_.push_back(&element);
        }
        // The walk visits parents before children and siblings in order, so each list grows in
        // document order; first() relies on this when it takes the front.
        byName_[element.name_].push_back(&element);

        const XmlNode child = node.firstElementChild();
        if (!child.isNull()) {
            // The node is kept with the element because the climb below needs it to find the next
            // sibling once the children are done.
            open.push_back({node, &element, nullptr});
            node = child;
            continue;
        }
        node = node.nextElementSibling();
        // Climbs until an enclosing element has a next sibling. Popping that element leaves the
        // sibling's own parent on top of `open`: after the last child of A, the next node is A's
        // sibling and A's parent is on top. The walk ends when the stack runs empty without one.
        while (node.isNull() && !open.empty()) {
            node = open.back().node.nextElementSibling();
            open.pop_back();
        }
    }

    // A subtree ends where the subtree of its last child ends.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        it->subtreeEnd_ = it->children_.empty() ? it->order_ : it->children_.back()->subtreeEnd_;
    localize();
    for (DescriptionElement& element : elements_) {
        // Spans own nothing, so they are taken only now that the index is complete and the subtree
        // ends are set.
        element.lists_[static_cast<std::size_t>(FieldList::Columns)] = element.descendants("ColumnDescription");
        element.lists_[static_cast<std::size_t>(FieldList::FlatFields)] = element.descendants("FieldDescription");
        element.lists_[static_cast<std::size_t>(FieldList::Composites)] =
            element.descendants("CompositeStructureDescription");
    }
}

// Starts from the UTF-8 texts in attributes_, not from the previous code-page forms, so it can be
// repeated for another code page without loss.
void DescriptionTree::localize() {
    for (DescriptionElement& element : elements_) {
        // Reset first, so that a DataType that no longer converts does not keep the type found
        // under the previous code page.
        element.cellType_ = CellType::None;
        if (const auto dataType = element.attribute(Attribute::DataType)) {
            element.localDataType_ = toLocal(*dataType, kDataTypeField);
            if (element.localDataType_.status == LocalText::Status::Ok)
                element.cellType_ = cellTypeFor(element.localDataType_.text);
            // Read from the UTF-8 text, so the decimals are known even when the DataType has no
            // code-page form.
            element.impliedDecimals_ = impliedDecimalsOf(*dataType);
        }
        if (const auto name = element.attribute(Attribute::ElementName))
            element.localElementName_ = toLocal(*name, kElementNameField);
        if (const auto tag = element.attribute(Attribute::TagValue)) element.localTagValue_ = toLocal(*tag, kTagField);
        if (const auto fill = element.attribute(Attribute::FillCharacter)) {
            element.paddingFill_ = paddingFill(*fill);
            element.firstCharacterFill_ = firstCharacterFill(*fill);
        }
    }
}

std::span<const DescriptionElement* const> DescriptionTree::elementsNamed(std::string_view name) const {
    // Looks up without inserting, so an unknown name leaves the index unchanged and gives an empty
    // span. The span points into the tree and must not outlive it.
    const auto found = byName_.find(std::string(name));
    if (found == byName_.end()) return {};
    return found->second;
}

const DescriptionElement* DescriptionTree::first(std::string_view name) const {
    const auto all = elementsNamed(name);
    return all.empty() ? nullptr : all.front();
}

const DescriptionElement& DescriptionTree::requiredSetting(std::string_view name) const {
    return requiredIn(first(name), name, root());
}
