// SPDX-License-Identifier: Apache-2.0
#include "describe/X12Describer.h"

#include <filesystem>
#include <map>

#include "describe/ElementNames.h"
#include "describe/OwnSchema.h"
#include "describe/SegmentGrammar.h"
#include "describe/SegmentProfile.h"
#include "failure/Failure.h"
#include "text/CodePage.h"
#include "text/PrintableText.h"
#include "xml/XmlText.h"

namespace {

// A delimiter as a character code: itself when it is visible, else in hexadecimal.
std::string delimiterCode(char delimiter) {
    // Made unsigned first: a byte from 0x80 up could be negative as a plain char, and the shift
    // and the table index below need 0 to 255.
    const auto byte = static_cast<unsigned char>(delimiter);
    // Blank (0x20) and DEL (0x7F) fall outside the visible range, so they come out as codes. An
    // asterisk is written as itself, a line feed as 0A and the byte 0x1D as 1D.
    if (byte > 0x20 && byte < 0x7F) return xmltext::attributeValue(std::string(1, delimiter));
    static const char kHex[] = "0123456789ABCDEF";
    return std::string{kHex[byte >> 4], kHex[byte & 0x0F]};
}

// An envelope value in the description (UTF-8).
std::string value(const std::string& local) {
    std::string utf8;
    // Two separate conditions: the bytes must convert from the code page, and the converted text
    // must be one XML can hold. The message shows the original bytes in printable form, since the
    // conversion may be what failed.
    if (!CodePage::appendUtf8(local, utf8) || !xmltext::isText(utf8))
        fail("Error - An envelope value of the interchange cannot be written into a description: " +
             printableText(local));
    return xmltext::attributeValue(utf8);
}

// Only the value is converted and escaped. The name goes in as it stands, so it has to be a valid
// element name already.
std::string setting(const char* name, const std::string& local) {
    return "<" + std::string(name) + " value=\"" + value(local) + "\"/>";
}

// A tag a description can name, and make element names of: a capital letter, then one
// or two capital letters or digits.
bool isSegmentTag(const std::string& tag) {
    // N1 and REF pass; N, ABCD, 1ST and n1 do not.
    if (tag.size() < 2 || tag.size() > 3 || tag[0] < 'A' || tag[0] > 'Z') return false;
    for (const char c : tag)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Appends the items in grammar order and calls itself for the children of a loop, two blanks
// deeper each time. A tag without a profile makes at() throw; X12Sample::read prevents that by
// adding to the profile and to the set's tag list together.
void writeItems(const std::vector<SegmentGrammar::Item>& items, const std::map<std::string, SegmentProfile>& profiles,
                std::size_t indent, std::string& text) {
    const std::string margin(indent, ' ');
    for (const SegmentGrammar::Item& item : items) {
        const SegmentProfile& profile = profiles.at(item.tag);
        if (!item.loop) {
            text += profile.description(indent);
            continue;
        }
        // The tag needs no escaping here, as the constructor has refused tags with anything but
        // capital letters and digits. A loop opened by N1 becomes N1Loop.
        text += margin + "<GroupDescription ElementName=\"" + item.tag + "Loop\" TagValue=\"" + item.tag + "\">\n";
        // The segment that opens the loop comes from the loop item itself and goes first inside
        // the group, ahead of the children.
        text += profile.description(indent + 2);
        writeItems(item.children, profiles, indent + 2, text);
        text += margin + "</GroupDescription>\n";
    }
}

}  // namespace

// Both checks run before the grammar is inferred or text is built, so an unusable kind fails
// early. After that text_ only grows, in the order of the finished document.
X12Describer::X12Describer(const X12Kind& kind, const std::string& schemaName) {
    for (const auto& [tag, profile] : kind.profiles)
        if (!isSegmentTag(tag))
            fail("Error - Segment tag " + printableText(tag) + " of the transaction sets " + kind.name +
                 " is not a capital letter followed by one or two capital letters or digits: no description can name "
                 "it");
    // This happens when SE directly follows ST in every set of the kind: such sets are kept as
    // empty tag lists and create no profile.
    if (kind.profiles.empty())
        fail("Error - The transaction sets " + kind.name +
             " hold no segments between ST and SE: there is nothing "
             "to describe");
    const std::vector<SegmentGrammar::Item> grammar = SegmentGrammar::infer(kind.sets);
    const X12Envelope& e = kind.envelope;

    // Only the last part of each path is named, so in/a.edi and in/b.edi give "a.edi, b.edi". A
    // name that cannot be written as XML text is replaced rather than failing the run, because it
    // serves the explanation only.
    std::string files;
    for (const std::string& file : kind.files) {
        std::string name;
        if (!CodePage::appendUtf8(std::filesystem::path(file).filename().string(), name) || !xmltext::isText(name))
            name = "a sample";
        files += (files.empty() ? "" : ", ") + name;
    }
    ElementNames names;
    const std::string root = names.make("TS" + e.st01, "TransactionSet");

    text_ = descriptionStart(
        "X12FileDescription",
        "File Description Document of the transaction sets " + e.st01 + " that " + e.gs[1] +
            " sends in functional "
            "groups " +
            e.gs[0] + " of version " + e.gs[7] +
            " (GS02, GS01, ST01 and GS08 give its name), written by "
            "Describe from " +
            std::to_string(kind.sets.size()) + " transaction sets of " + files +
            ". The envelope "
            "Ostrel writes is that of the first interchange; the grammar accepts every sample, segments matched by "
            "their tags forward only; each element is text of the longest value seen, unless a number, date or time "
            "type gives every value of the samples back unchanged.");
    text_ += "  <SchemaLocationURL value=\"" + xmltext::attributeValue(schemaName) + "\"/>\n";
    text_ += "  <Delimiters>\n";
    text_ += "    <SegmentTerminator value=\"" + delimiterCode(e.segmentTerminator) + "\"/>\n";
    text_ += "    <ElementSeparator value=\"" + delimiterCode(e.elementSeparator) + "\"/>\n";
    text_ += "    <ComponentSeparator value=\"" + delimiterCode(e.componentSeparator) + "\"/>\n";
    // Zero stands for no separator; without this test it would be written as the code 00.
    if (e.repetitionSeparator != 0)
        text_ += "    <RepetitionSeparator value=\"" + delimiterCode(e.repetitionSeparator) + "\"/>\n";
    text_ += "  </Delimiters>\n";
    text_ += "  <ISAInformation>\n";
    // The arrays count from 0, so isa[0] is ISA01 and isa[5] is ISA06. X12Sample has already taken
    // off the trailing blanks that fill the fixed-width ISA elements.
    text_ += "    " + setting("AuthorizationQualifier", e.isa[0]) + " " + setting("AuthorizationInfo", e.isa[1]) + "\n";
    text_ += "    " + setting("SecurityQualifier", e.isa[2]) + " " + setting("SecurityInfo", e.isa[3]) + "\n";
    text_ += "    " + setting("SenderIDQualifier", e.isa[4]) + " " + setting("SenderID", e.isa[5]) + "\n";
    // The receiver's ID has a character at least, be it a blank.
    text_ += "    " + setting("ReceiverIDQualifier", e.isa[6]) + " " +
             setting("ReceiverID", e.isa[7].empty() ? std::string(" ") : e.isa[7]) + "\n";
    // These are ISA12 and ISA15. The date, time and control number (ISA09, ISA10 and ISA13) belong
    // to a single interchange and are not written.
    text_ += "    " + setting("VersionNumber", e.isa[11]) + " " + setting("TestIndicator", e.isa[14]) + "\n";
    text_ += "  </ISAInformation>\n";
    text_ += "  <GSInformation>\n";
    text_ += "    " + setting("FunctionalIDCode", e.gs[0]) + "\n";
    text_ += "    " + setting("ApplicationSendersCode", e.gs[1]) + "\n";
    text_ += "    " + setting("ApplicationReceiversCode", e.gs[2]) + "\n";
    // The index jumps from GS03 to GS07, passing over the group's date, time and control number.
    text_ += "    " + setting("ResponsibleAgencyCode", e.gs[6]) + "\n";
    text_ += "    " + setting("VersionRelease", e.gs[7]) + "\n";
    text_ += "  </GSInformation>\n";
    text_ += "  <STInformation>\n    " + setting("TransactionSetIDCode", e.st01) + "\n";
    // ST03 is optional, so an empty one leaves the element out instead of giving it an empty
    // value.
    if (!e.st03.empty()) text_ += "    " + setting("ImplementationConventionReference", e.st03) + "\n";
    text_ += "  </STInformation>\n";
    text_ += "  <Grammar ElementName=\"" + xmltext::attributeValue(root) + "\">\n";
    writeItems(grammar, kind.profiles, 4, text_);
    text_ += "  </Grammar>\n</X12FileDescription>\n";
}
