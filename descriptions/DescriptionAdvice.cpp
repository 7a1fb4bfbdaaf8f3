// SPDX-License-Identifier: Apache-2.0
#include "descriptions/DescriptionAdvice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <utility>
#include <vector>

#include "descriptions/NumericCell.h"

namespace advice {

namespace {

// "d.xml line 12, " before what is said of an element of the description.
std::string placeOf(const std::string& path, long line) {
    std::string text = path;
    // A line of 0 or less counts as unknown and is left out, which gives "d.xml, " alone.
    if (line > 0) text += " line " + std::to_string(line);
    return text + ", ";
}

// The element as it stands in the description, with the attributes that tell it from
// its siblings: <ColumnDescription ElementName="Quantity" FieldNumber="4">.
std::string shown(const DescriptionElement& element, std::span<const Attribute> attributes) {
    std::string text = "<" + std::string(element.name());
    // Attributes the element does not have are skipped, so the result may be the bare element name
    // in its brackets.
    for (const Attribute attribute : attributes)
        if (const auto value = element.attribute(attribute))
            text += " " + std::string(attributeName(attribute)) + "=\"" + std::string(*value) + "\"";
    return text + ">";
}

// Short form that tells the element by its ElementName alone; fieldOrder uses the longer form to
// show the field number as well.
std::string shown(const DescriptionElement& element) {
    constexpr std::array kNamed = {Attribute::ElementName};
    return shown(element, kNamed);
}

// Gives the opening that missingSetting and missingAttribute share: file, line, and the element as
// it is written.
std::string placeOf(const DescriptionElement& element) {
    return placeOf(element.documentPath(), element.line()) + shown(element);
}

// What a missing setting is added as, and what its value means.
struct SettingFix {
    std::string_view name;
    // Continues the sentence after "fix: ", so it starts with a verb and has no full stop at its
    // end.
    std::string_view fix;
};
// missingSetting searches this table by exact name; a name without an entry gets a general hint,
// so a new setting works without one but is explained less well.
constexpr SettingFix kSettingFixes[] = {
    {"DocumentBreakColumn",
     "add <DocumentBreakColumn value=\"0\"/> inside it (0: one document for the whole file; a column number: a new "
     "document wherever that column's value changes)"},
    {"PartnerBreakColumn",
     "add <PartnerBreakColumn value=\"0\"/> inside it (0: no partner directories; a column number: a directory for "
     "each value of that column, together with a DocumentBreakColumn)"},
    {"RecordTerminator",
     "add <RecordTerminator value=\"U\"/> inside it (U: line feed; W: carriage return and line feed; or a "
     "hexadecimal character code)"},
    {"ColumnDelimiter", "add <ColumnDelimiter value=\",\"/> inside it (one character, or a hexadecimal code)"},
    {"TextDelimiter", "add <TextDelimiter value=\"22\"/> inside it (22: the double quote, as a hexadecimal code)"},
    {"RowDescription",
     "add <RowDescription ElementName=\"...\"> with one ColumnDescription per column as its first element"},
    {"RecordFormat",
     "add <RecordFormat><Terminated RecordTerminator=\"U\"/></RecordFormat> inside it for records that end with a "
     "line feed, or <RecordFormat><Fixed Length=\"...\"/></RecordFormat> for records of one length"},
    {"TagInfo", "add <TagInfo Offset=\"0\" Length=\"3\"/> inside it, with the position of the tag in each record"},
    {"SegmentTerminator", "add <SegmentTerminator value=\"~\"/> inside it"},
    {"ElementSeparator", "add <ElementSeparator value=\"*\"/> inside it, or inside its Delimiters"},
    {"ComponentSeparator", "add <ComponentSeparator value=\":\"/> inside it, or inside its Delimiters"},
    {"ISAInformation",
     "add <ISAInformation> inside it, with AuthorizationQualifier, AuthorizationInfo, SecurityQualifier, "
     "SecurityInfo, SenderIDQualifier, SenderID, ReceiverIDQualifier, ReceiverID, VersionNumber and TestIndicator"},
    {"GSInformation",
     "add <GSInformation> inside it, with FunctionalIDCode, ApplicationSendersCode, ApplicationReceiversCode, "
     "ResponsibleAgencyCode and VersionRelease"},
    {"STInformation", "add <STInformation> inside it, with TransactionSetIDCode"},
};

// An element a format needs, and the like element of another format.
constexpr std::pair<std::string_view, std::string_view> kLookAlikes[] = {
    {"PartnerBreakColumn", "PartnerBreak"},  {"PartnerBreak", "PartnerBreakColumn"},
    {"RowDescription", "RecordDescription"}, {"RowDescription", "SegmentDescription"},
    {"RecordFormat", "RecordTerminator"},    {"RecordTerminator", "RecordFormat"},
};

// The first element of the document that `test` accepts, in document order.
template <class Test>
const DescriptionElement* firstInDocument(const DescriptionElement& anyElement, Test&& test) {
    // Climbs to the root first, so that the search covers the whole document whichever element the
    // caller holds.
    const DescriptionElement* root = &anyElement;
    while (root->parent() != nullptr) root = root->parent();
    std::vector<const DescriptionElement*> pending = {root};
    while (!pending.empty()) {
        const DescriptionElement* element = pending.back();
        pending.pop_back();
        if (test(*element)) return element;
        const auto children = element->children();
        // Children go on the stack in reverse, so the first child is popped next and its whole
        // subtree is visited before its siblings. Pushing them forwards would visit the last child
        // first and break the document order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return nullptr;
}

// Climbs the parent links from the element upwards; an element counts as being within itself.
bool isWithin(const DescriptionElement& element, const DescriptionElement& container) {
    for (const DescriptionElement* e = &element; e != nullptr; e = e->parent())
        if (e == &container) return true;
    return false;
}

}  // namespace

// Chooses the advice in two stages. If an element of that name stands elsewhere in the document,
// the fix is to move it, and nothing more is said. Otherwise the fix is to add one, worded from
// kSettingFixes or in general terms, followed by a remark on each look-alike of another format
// that the document holds.
std::string missingSetting(const DescriptionElement& container, std::string_view name) {
    std::string text = placeOf(container) + ": no " + std::string(name) + " element";
    // One of that name where it is not looked for (a segment terminator outside Delimiters).
    if (const DescriptionElement* elsewhere = firstInDocument(
            container, [&](const DescriptionElement& e) { return e.name() == name && !isWithin(e, container); }))
        return text + "; the <" + std::string(name) + "> on line " + std::to_string(elsewhere->line()) +
               " stands outside it; fix: move it inside it";
    text += "; fix: ";
    // For a container other than Delimiters the fix wraps the terminator in a new Delimiters
    // element; the table's entry for this name serves only when the container is Delimiters
    // itself. This test must therefore come before the table search.
    if (name == "SegmentTerminator" && container.name() != "Delimiters")
        text += "add <Delimiters><SegmentTerminator value=\"~\"/></Delimiters> inside it";
    else if (const auto fix = std::find_if(std::begin(kSettingFixes), std::end(kSettingFixes),
                                           [&](const SettingFix& setting) { return setting.name == name; });
             fix != std::end(kSettingFixes))
        text += fix->fix;
    else
        text += "add <" + std::string(name) + " value=\"...\"/> inside it";
    // The like element of another format is easily taken for it.
    for (const auto& lookAlike : kLookAlikes) {
        // Named, not bound: a structured binding cannot be captured by every compiler.
        const std::string_view missing = lookAlike.first;
        const std::string_view other = lookAlike.second;
        // The scan goes on after a match, because a name can have several look-alikes: a missing
        // RowDescription is compared with both RecordDescription and SegmentDescription, and each
        // one found adds its own remark.
        if (missing != name) continue;
        if (const DescriptionElement* alike =
                firstInDocument(container, [&](const DescriptionElement& e) { return e.name() == other; }))
            text += "; the <" + std::string(other) + "> on line " + std::to_string(alike->line()) +
                    " belongs to another format and does not stand for it";
    }
    return text;
}

std::string missingAttribute(const DescriptionElement& element, Attribute attribute) {
    const std::string name(attributeName(attribute));
    std::string text = placeOf(element) + ": no " + name + " attribute; fix: ";
    // Truncatable and DelimitText are yes-or-no choices, so their advice says what each value
    // does; any other attribute gets a hint that leaves the value open.
    switch (attribute) {
        case Attribute::Truncatable:
            return text +
                   "add Truncatable=\"true\" to it to cut a value too long for the field, or Truncatable=\"false\" "
                   "to refuse it with a message";
        case Attribute::DelimitText:
            return text +
                   "add DelimitText=\"true\" to it to write the value between text delimiters, or "
                   "DelimitText=\"false\" to write it as it is";
        default: return text + "add " + name + "=\"...\" to it";
    }
}

// Finds the first description that carries the number and the place where matching stopped, then
// compares the two positions to say why the field was not reached.
std::string fieldOrder(std::span<const DescriptionElement* const> fields, Attribute attribute, long number,
                       const DescriptionElement* stoppedAt) {
    const DescriptionElement* described = nullptr;
    std::size_t describedAt = 0;
    // The size means "not found". No description has an index that high, so a null or unlisted
    // stoppedAt fails the comparison below and gets the wording without a stopping place.
    std::size_t stoppedIndex = fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == stoppedAt) stoppedIndex = i;
        // Keeps the first description with this number and passes over later duplicates; the loop
        // still runs to the end, since stoppedAt may come after it.
        if (described == nullptr && fields[i]->has(attribute) && fields[i]->numberOf(attribute) == number) {
            described = fields[i];
            describedAt = i;
        }
    }
    if (described == nullptr) return {};
    const std::string numberName(attributeName(attribute));
    const std::array shownAttributes = {Attribute::ElementName, attribute};
    std::string text = placeOf(described->documentPath(), described->line()) + shown(*described, shownAttributes);
    // With descriptions numbered 1, 5, 3 and matching stopped at 5 when field 3 arrives,
    // stoppedIndex is 1 and describedAt is 2, so the text says that 3 comes after 5.
    if (stoppedAt != nullptr && stoppedIndex < describedAt)
        text += ": it comes after " + numberName + "=\"" + std::string(stoppedAt->attribute(attribute).value_or("")) +
                "\" (line " + std::to_string(stoppedAt->line()) + ")";
    else
        text += ": it is not reached";
    text += ", and descriptions are matched in document order; fix: put the descriptions";
    if (const DescriptionElement* parent = described->parent())
        text += " inside " + shown(*parent) + " (line " + std::to_string(parent->line()) + ")";
    return text + " in the order of their " + numberName;
}

namespace {

// The text between `before` and the next `after` in `text`, or nothing.
std::pair<bool, std::string_view> between(std::string_view text, std::string_view before, std::string_view after) {
    // The flag tells a text that was not found from one that is empty: two adjacent quotes give
    // true with an empty view. The view points into `text` and is valid only as long as that is.
    const std::size_t start = text.find(before);
    if (start == std::string_view::npos) return {false, {}};
    const std::size_t from = start + before.size();
    // The search resumes behind the opening text, so the same quote can serve as both opening and
    // closing mark.
    const std::size_t end = text.find(after, from);
    if (end == std::string_view::npos) return {false, {}};
    return {true, text.substr(from, end - from)};
}

// Compared in exact case. The N codes are not listed here, since isDataTypeCode parses their
// number of places.
constexpr std::string_view kFixedCodes[] = {"AN",        "X12-AN", "X12-ID",      "R",     "X12-R",
                                            "DYYYYMMDD", "X12-DT", "DMMsDDsYYYY", "X12-TM"};

// A code the schema takes: one of the fixed codes, or N or X12-N with 0 to 63 places.
bool isDataTypeCode(std::string_view code) {
    for (const std::string_view fixed : kFixedCodes)
        if (code == fixed) return true;
    // The listed X12 codes have already matched above, so after the prefix is removed only an N
    // code can still pass; X12-DYYYYMMDD, for one, is refused on the next line.
    if (code.starts_with("X12-")) code.remove_prefix(4);
    if (!code.starts_with("N")) return false;
    code.remove_prefix(1);
    // N without a number is a code of its own.
    if (code.empty()) return true;
    // At most two digits, and no leading zero in a pair: N0 and N12 pass, N05 and N123 do not.
    // This also keeps `places` far from overflowing.
    if (code.size() > 2 || (code.size() == 2 && code[0] == '0')) return false;
    long places = 0;
    for (const char c : code) {
        if (c < '0' || c > '9') return false;
        places = places * 10 + (c - '0');
    }
    return places <= NumericCell::kMaxImpliedDecimals;
}

// The code a slip of the pen most likely meant: without blanks, in the codes' case, with
// the hyphen of "X12-".
std::string likelyDataType(std::string_view value) {
    std::string code;
    // Drops blanks and control characters wherever they stand, not only at the ends. The casts to
    // unsigned char matter: bytes above 127 could otherwise be negative, which toupper does not
    // allow.
    for (const char c : value)
        if (static_cast<unsigned char>(c) > ' ')
            code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // "x12 n2" has become X12N2 by now and turns into X12-N2 here.
    if (code.starts_with("X12") && !code.starts_with("X12-")) code.insert(3, "-");
    // Upper-casing has also raised the two small letters of this code, which would then not match
    // the list; they are put back.
    if (code == "DMMSDDSYYYY") code = "DMMsDDsYYYY";
    // A guess is offered only when it is a real code. An empty result makes schemaMessage list the
    // codes without a suggestion.
    return isDataTypeCode(code) ? code : std::string();
}

// The value with every character an element name cannot hold made an underscore, and an
// underscore before a first character that cannot begin one.
std::string likelyElementName(std::string_view value) {
    std::string name;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept unexamined, so characters of several bytes stay whole. Each
        // other unsuitable character becomes one underscore: Unit Price gives Unit_Price.
        const bool kept = byte >= 0x80 || std::isalnum(byte) || c == '_' || c == '-' || c == '.';
        name.push_back(kept ? c : '_');
    }
    // 2nd-Item becomes _2nd-Item: the first character is kept behind the underscore, not replaced.
    if (!name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-' || name[0] == '.'))
        name.insert(0, "_");
    return name;
}

}  // namespace

std::string schemaMessage(const std::string& path, const ParseError& error) {
    const std::string_view reason = error.reason;
    // The wording searched for here and below is that of the validator's message. If that wording
    // changes, the result is an empty text, not a wrong one.
    if (reason.find("[facet 'pattern']") == std::string_view::npos) return {};
    const auto [hasElement, element] = between(reason, "Element '", "'");
    const auto [hasAttribute, attribute] = between(reason, "attribute '", "'");
    // The closing mark is the longer phrase behind the value, not just a quote, so a value that
    // itself contains a quote is still taken whole.
    const auto [hasValue, value] = between(reason, "The value '", "' is not accepted by the pattern");
    if (!hasElement || !hasAttribute || !hasValue) return {};
    std::string text = placeOf(path, error.line) + "<" + std::string(element) + ">: ";
    if (attribute == "DataType") {
        text += "the DataType \"" + std::string(value) + "\" is not a data type code; fix: ";
        if (const std::string likely = likelyDataType(value); !likely.empty())
            text +=
                "write " + likely + " (a code is compared exactly: no blanks, and in the case shown); the codes are ";
        else
            text += "use one of the codes ";
        return text +
               "AN (text), N or N0 to N63 (a number with that many implied decimal places), R (a decimal number), "
               "DYYYYMMDD and DMMsDDsYYYY (dates), and for X12 X12-AN, X12-ID, X12-N, X12-N0 to X12-N63, X12-R, "
               "X12-DT (a date) and X12-TM (a time)";
    }
    if (attribute == "ElementName") {
        text += "the ElementName \"" + std::string(value) + "\" cannot name an XML element; fix: ";
        // The suggestion is empty only when the value itself is, since each character is either
        // kept or replaced.
        if (const std::string likely = likelyElementName(value); !likely.empty())
            text += "write " + likely + ", say: ";
        else
            text += "give it a name: ";
        return text +
               "an element name begins with a letter or _ and holds only letters, digits, _, - and . (no "
               "blanks, no colon)";
    }
    // A pattern that refuses a value of another attribute gets no advice.
    return {};
}

}  // namespace advice
