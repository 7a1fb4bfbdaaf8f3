// SPDX-License-Identifier: Apache-2.0
#include "describe/X12Sample.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "failure/Failure.h"
#include "legacy_to_xml/PartnerValue.h"
#include "text/PrintableText.h"
#include "x12/X12EnvelopeReader.h"

namespace {

// The name of the segment that was expected is appended to this.
constexpr std::string_view kMissingSegments = "Error - invalid interchange, missing required control segments: ";

// Leading and inner blanks stay; a value of blanks alone becomes empty.
std::string trimmedRight(std::string_view value) {
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    return std::string(value);
}

// The repetition separator of an interchange: ISA11 from version 00402 on, where it is
// not the standards identifier U.
char repetitionSeparatorOf(const X12EnvelopeReader& reader) {
    const std::string_view isa11 = reader.value(ControlSegment::ISA, 11);
    const std::string_view version = reader.value(ControlSegment::ISA, 12);
    // Stays 0 when ISA12 does not begin with a digit, which then counts as a version without a
    // repetition separator. 00401 reads as 401 and gives none, 00501 reads as 501 and goes on.
    int number = 0;
    std::from_chars(version.data(), version.data() + version.size(), number);
    if (isa11.size() != 1 || number < 402) return 0;
    const char c = isa11[0];
    // The test for letters and digits covers U. A character that already serves as another
    // delimiter is refused as well, since it could not be told apart.
    const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (alphanumeric || c == reader.elementSeparator() || c == reader.componentSeparator() ||
        c == reader.segmentTerminator())
        return 0;
    return c;
}

}  // namespace

// Walks the nesting of ISA, GS, ST and plain segments with one loop per level. On each loop test
// `tag` holds the segment just read and not yet handled. Kinds add up over several calls, so the
// samples of one kind may lie in different files.
void X12Sample::read(const std::string& path) {
    X12EnvelopeReader reader;
    reader.openInput(path);
    // Runs `step`, adding the location of the current segment to a failure.
    const auto atSegment = [&](auto&& step) {
        try {
            step();
        } catch (Failure& failure) {
            // The failure is caught by reference and rethrown with a bare throw, so the same
            // object goes on with its location added.
            reader.locate(failure);
            throw;
        }
    };
    std::string tag;
    const auto next = [&](std::string_view missing) {
        const std::int32_t status = reader.readRecord();
        // Read errors are thrown outside atSegment and so do not pass through locate. Any other
        // status of 0 or less means that no segment came, and is reported as the missing one.
        if (status == RecordReader::kStreamFailed || status == RecordReader::kRecordTooLong)
            throw reader.readFailure(status);
        atSegment([&] {
            if (status <= 0) fail(std::string(kMissingSegments) + std::string(missing));
            tag.assign(reader.getRecordTag());
        });
    };

    do {
        atSegment([&] {
            const std::int32_t status = reader.readInterchangeHeader();
            if (status == RecordReader::kStreamFailed) throw reader.readFailure(status);
            if (status != 0) fail("Error - The input " + printableText(path, 200) + " holds no complete interchange");
        });
        // Made anew for each interchange, because delimiters and ISA values may differ from one to
        // the next within a file.
        X12Envelope envelope;
        envelope.elementSeparator = reader.elementSeparator();
        envelope.componentSeparator = reader.componentSeparator();
        envelope.segmentTerminator = reader.segmentTerminator();
        envelope.repetitionSeparator = repetitionSeparatorOf(reader);
        // The reader numbers elements from 1, the array from 0.
        for (std::size_t i = 0; i < envelope.isa.size(); ++i)
            envelope.isa[i] = trimmedRight(reader.value(ControlSegment::ISA, i + 1));

        next("GS");
        while (tag == "ISB" || tag == "ISE" || tag == "TA1") next("GS");
        // An interchange without groups is accepted: the loop is passed over and the IEA check
        // follows.
        while (tag == "GS") {
            atSegment([&] { reader.parseGroupHeader(); });
            // Unlike the ISA values, these are kept untrimmed.
            for (std::size_t i = 0; i < envelope.gs.size(); ++i)
                envelope.gs[i] = std::string(reader.value(ControlSegment::GS, i + 1));
            next("ST");
            while (tag == "ST") {
                atSegment([&] { reader.parseTransactionSetHeader(); });
                // The envelope is reused for every set of the interchange. The copy made when a
                // kind is first met keeps the ST03 of that first set; a later set that differs
                // only in ST03 joins the same kind.
                envelope.st01 = std::string(reader.value(ControlSegment::ST, 1));
                envelope.st03 = std::string(reader.value(ControlSegment::ST, 3));
                // The values become the description's file name, as Vastrin forms it.
                atSegment([&] {
                    for (const auto& [label, value] :
                         {std::pair<const char*, const std::string*>{"GS02", &envelope.gs[1]},
                          {"GS01", &envelope.gs[0]},
                          {"ST01", &envelope.st01},
                          {"GS08", &envelope.gs[7]}})
                        if (!isSafePartnerValue(*value))
                            fail(std::string("Error - ") + label + " value " + printableText(*value) +
                                 " cannot be part of a file name: it holds a slash, a backslash or a control "
                                 "character, or is . or ..");
                });
                // For example SENDER, PO, 850 and 004010 give SENDER-PO-850-004010.
                const std::string name =
                    envelope.gs[1] + "-" + envelope.gs[0] + "-" + envelope.st01 + "-" + envelope.gs[7];
                auto kind =
                    std::find_if(kinds_.begin(), kinds_.end(), [&](const X12Kind& k) { return k.name == name; });
                if (kind == kinds_.end()) {
                    kinds_.push_back({name, envelope, {}, {}, {}});
                    // push_back may move the vector's storage, so the iterator is taken again. It
                    // then stays valid for the whole set, as kinds are added nowhere else.
                    kind = kinds_.end() - 1;
                }
                // A file with many sets of the kind is listed once.
                if (std::find(kind->files.begin(), kind->files.end(), path) == kind->files.end())
                    kind->files.push_back(path);
                std::vector<std::string> set;
                next("No segments after ST");
                while (tag != "SE") {
                    // The elements begin after the separator that ends the tag.
                    const std::string_view text = reader.segmentText();
                    // The profile is built at the first segment with this tag and added to
                    // afterwards. REF*DP*099 passes on DP*099. A segment that is only its tag is
                    // shorter than the offset, and without the min substr would throw.
                    kind->profiles.try_emplace(tag, tag, cells_)
                        .first->second.add(text.substr(std::min(text.size(), tag.size() + 1)),
                                           envelope.elementSeparator, envelope.componentSeparator);
                    set.push_back(tag);
                    next("No SE segment");
                }
                // Stored only once SE has been reached, so a set that breaks off leaves no tag
                // list behind.
                kind->sets.push_back(std::move(set));
                next("No GS or GE segment following SE");
            }
            atSegment([&] {
                if (tag != "GE") fail(std::string(kMissingSegments) + "GE");
            });
            next("GS or IEA");
        }
        atSegment([&] {
            if (tag != "IEA") fail(std::string(kMissingSegments) + "IEA");
        });
    } while (!reader.atEndOfInput() && reader.upcomingBytes(3) == "ISA");
    // The loop also ends on text other than ISA, so what is left has to be told apart from a
    // proper end of input.
    if (!reader.atEndOfInput())
        fail("Error - The input " + printableText(path, 200) +
             " holds more after an IEA segment than line ends, and it is not an interchange header");
    reader.closeInput();
}
