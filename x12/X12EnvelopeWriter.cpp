// SPDX-License-Identifier: Apache-2.0
#include "x12/X12EnvelopeWriter.h"

#include <ctime>
#include <string>

#include "failure/Failure.h"
#include "text/PrintableText.h"
#include "x12/EnvelopeAscii.h"
#include "x12/IsaFormat.h"

namespace {

// Zeros put in front up to `width` digits.
std::string zeroPadded(std::int64_t number, std::size_t width) {
    // `width` is a minimum, never a cut: 42 at width 9 becomes 000000042, while 10000 at width 4
    // stays 10000.
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Blanks appended up to `width` characters.
std::string blankPadded(std::string_view value, std::size_t width) {
    // A value already longer than `width` comes back whole, so the caller has to refuse it first,
    // as takeHeaderSettings does.
    std::string text(value);
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

// With Envelope::Elsewhere the control file stays unloaded, so startInterchange and
// finishInterchange, which take numbers from it and save it, are for a Written writer only. The
// description is kept by reference and has to outlive the writer.
X12EnvelopeWriter::X12EnvelopeWriter(const DescriptionTree& description, ByteSink& output, Envelope envelope)
    : X12RecordWriter(description, output), description_(description) {
    if (envelope == Envelope::Written) controlFile_.load();
}

// Only `name` is optional here: the information element itself is looked up with requiredSetting.
// The result may be null, which the caller has to test or hand to requiredIn.
const DescriptionElement* X12EnvelopeWriter::optionalSetting(const char* information, const char* name) const {
    return description_.requiredSetting(information).firstDescendant(name);
}

// Passes the lookup's result to requiredIn even when it is null, with the name and the enclosing
// element beside it, and reads the Value attribute of what comes back. Callers keep the returned
// view across later calls, so the description must not change while an envelope is being written.
std::string_view X12EnvelopeWriter::setting(const char* information, const char* name) const {
    return requiredIn(optionalSetting(information, name), name, &description_.requiredSetting(information))
        .text(Attribute::Value);
}

void X12EnvelopeWriter::startInterchange() {
    // writeGroupHeader raises this to 1 at the end of this method, and finishInterchange writes it
    // as IEA01.
    groupCount_ = 0;
    const std::string_view receiverId = setting("ISAInformation", "ReceiverID");
    std::string values[isa_format::kElements];
    // Every setting is checked before a control number is taken.
    takeHeaderSettings(values);
    const std::int64_t interchangeNumber = controlFile_.selectTradingPartner(receiverId);
    // Both headers below read date_ and time_, so the stamp has to come before them; ISA and GS
    // then carry the same minute.
    stampRun();
    writeInterchangeHeader(values, interchangeNumber);
    writeGroupHeader();
}

// Fills the ten elements that come from settings, at their ISA index. Indexes 8, 9, 10, 12, 13 and
// 15 (date, time, repetition separator, control number, acknowledgment request, component
// separator) stay empty until writeInterchangeHeader sets them.
void X12EnvelopeWriter::takeHeaderSettings(std::string (&values)[isa_format::kElements]) const {
    // The settings of the header, each with its place: the element, whose width in the
    // fixed header a value must not exceed, or every later element would move.
    struct Field {
        const char* name;
        std::size_t element;  // ISA01 is 0
        bool pad;             // blanks appended up to the width
        bool padQualifier;    // a one-character qualifier gets one blank
    };
    // No row sets both flags. A row with neither, such as VersionNumber, goes out at exactly the
    // length it was given.
    constexpr Field kFields[] = {
        {"AuthorizationQualifier", 0, false, true}, {"AuthorizationInfo", 1, true, false},
        {"SecurityQualifier", 2, false, true},      {"SecurityInfo", 3, true, false},
        {"SenderIDQualifier", 4, false, false},     {"SenderID", 5, true, false},
        {"ReceiverIDQualifier", 6, false, false},   {"ReceiverID", 7, true, false},
        {"VersionNumber", 11, false, false},        {"TestIndicator", 14, false, false},
    };
    for (const Field& field : kFields) {
        const std::string_view value = setting("ISAInformation", field.name);
        checkValue(value, field.name);
        // Before the width: a width counts characters of ASCII.
        checkEnvelopeAscii(value, field.name);
        // The index counts from 0, so SenderID at 5 is ISA06, which is fifteen wide: a
        // seven-character sender gets eight blanks, and one of sixteen characters fails below.
        const std::size_t width = isa_format::kWidths[field.element];
        if (value.size() > width)
            fail(std::string("Error - ISAInformation ") + field.name + " value " + printableText(value) +
                 " is longer than the " + std::to_string(width) + (width == 1 ? " character" : " characters") +
                 " of its place in the ISA");
        // The qualifier rule applies to a length of exactly one, so "0" becomes "0 " and a
        // two-character qualifier is left alone. The `pad` rule fills any shorter value up to the
        // full width.
        values[field.element] = field.pad                                 ? blankPadded(value, width)
                                : field.padQualifier && value.size() == 1 ? std::string(value) + " "
                                                                          : std::string(value);
    }
}

void X12EnvelopeWriter::stampRun() {
    // One date and time for every envelope of the run.
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct rather than the static one that localtime shares between
    // threads. The stamp is in the machine's local time zone, not UTC.
    std::tm local{};
    localtime_r(&now, &local);
    // The buffers fit their formats exactly: eight digits and a terminator in date_, four and a
    // terminator in time_. A longer format needs a larger array, since strftime leaves the
    // contents unspecified when the result does not fit.
    std::strftime(date_, sizeof date_, "%Y%m%d", &local);
    std::strftime(time_, sizeof time_, "%H%M", &local);
}

void X12EnvelopeWriter::writeInterchangeHeader(std::string (&values)[isa_format::kElements],
                                               std::int64_t interchangeNumber) {
    // Kept in a member because finishInterchange repeats it in IEA02, which has to match ISA13
    // with its leading zeros: number 42 is written as 000000042 in both.
    interchangeNumber_ = zeroPadded(interchangeNumber, isa_format::kWidths[12]);
    // Skips the two century digits, since ISA09 is YYMMDD; GS04 takes the whole CCYYMMDD from the
    // same buffer.
    values[8] = date_ + 2;
    values[9] = time_;
    // A zero character means that no repetition separator is in use; ISA11 then holds "U".
    values[10] = repetitionSeparator() != 0 ? std::string(1, repetitionSeparator()) : std::string("U");
    values[12] = interchangeNumber_;
    // ISA14 of 0 asks the receiver for no interchange acknowledgment.
    values[13] = "0";
    values[15] = std::string(1, componentSeparator());
    std::string_view views[isa_format::kElements];
    // The views point into `values`, which belongs to startInterchange, so no element may be
    // changed between here and the write.
    for (std::size_t i = 0; i < isa_format::kElements; ++i) views[i] = values[i];
    // ISA16 is the component separator itself: the one value not checked for delimiters.
    static const char* const kNames[16] = {"AuthorizationQualifier",
                                           "AuthorizationInfo",
                                           "SecurityQualifier",
                                           "SecurityInfo",
                                           "SenderIDQualifier",
                                           "SenderID",
                                           "ReceiverIDQualifier",
                                           "ReceiverID",
                                           "date",
                                           "time",
                                           "repetition separator",
                                           "VersionNumber",
                                           "control number",
                                           "acknowledgment request",
                                           "TestIndicator",
                                           nullptr};
    writeControlSegment("ISA", views, kNames, isa_format::kElements);
}

// Counts the group, takes its control number and writes GS. It relies on stampRun having run, and
// startInterchange calls it right after the ISA.
void X12EnvelopeWriter::writeGroupHeader() {
    ++groupCount_;
    // Transaction sets are numbered from 1 within the group. This also wipes a count given to
    // resumeAfter, so on a writer that does both, resumeAfter has to follow startInterchange.
    transactionSetCount_ = 0;
    const std::string_view functionalId = setting("GSInformation", "FunctionalIDCode");
    const std::string_view receiverCode = setting("GSInformation", "ApplicationReceiversCode");
    const std::int64_t groupNumber = controlFile_.selectFunctionalGroup(receiverCode, functionalId);
    // Unlike ISA13, GS06 has no fixed width and gets no leading zeros. The text is kept so that
    // GE02 repeats it exactly.
    groupNumber_ = std::to_string(groupNumber);
    const std::string_view gs[8] = {functionalId,
                                    setting("GSInformation", "ApplicationSendersCode"),
                                    receiverCode,
                                    date_,
                                    time_,
                                    groupNumber_,
                                    setting("GSInformation", "ResponsibleAgencyCode"),
                                    setting("GSInformation", "VersionRelease")};
    static const char* const kGroupNames[8] = {"FunctionalIDCode",
                                               "ApplicationSendersCode",
                                               "ApplicationReceiversCode",
                                               "date",
                                               "time",
                                               "group control number",
                                               "ResponsibleAgencyCode",
                                               "VersionRelease"};
    writeControlSegment("GS", gs, kGroupNames, 8);
}

void X12EnvelopeWriter::writeTransactionSetHeader() {
    ++transactionSetCount_;
    // At least four digits: the seventh set is 0007 and the ten-thousandth is 10000. SE02 repeats
    // this text, so it stays in a member until the trailer.
    transactionSetNumber_ = zeroPadded(transactionSetCount_, 4);
    // The one setting here that may be absent; it is then passed on as an empty ST03 instead of
    // failing.
    const DescriptionElement* convention = optionalSetting("STInformation", "ImplementationConventionReference");
    const std::string_view st[3] = {setting("STInformation", "TransactionSetIDCode"), transactionSetNumber_,
                                    convention == nullptr ? std::string_view() : convention->text(Attribute::Value)};
    static const char* const kNames[3] = {"TransactionSetIDCode", "transaction set control number",
                                          "ImplementationConventionReference"};
    writeControlSegment("ST", st, kNames, 3, true);
    // ST is segment 1 of its own set. Setting the count, rather than adding to it, drops whatever
    // was counted before.
    setSegmentCount(1);
}

void X12EnvelopeWriter::writeTransactionSetTrailer() {
    // The extra one is the SE itself, which SE01 includes: with ST and ten body segments counted,
    // the count is 11 and SE01 is 12.
    const std::string count = std::to_string(segmentCount() + 1);
    const std::string_view se[2] = {count, transactionSetNumber_};
    static const char* const kNames[2] = {"segment count", "transaction set control number"};
    writeControlSegment("SE", se, kNames, 2);
    setSegmentCount(0);
}

void X12EnvelopeWriter::finishInterchange() {
    // The count includes sets announced through resumeAfter: after resumeAfter(5) and two more
    // sets written here, GE01 is 7.
    const std::string sets = std::to_string(transactionSetCount_);
    const std::string_view ge[2] = {sets, groupNumber_};
    static const char* const kGroupNames[2] = {"transaction set count", "group control number"};
    writeControlSegment("GE", ge, kGroupNames, 2);
    transactionSetCount_ = 0;
    const std::string groups = std::to_string(groupCount_);
    const std::string_view iea[2] = {groups, interchangeNumber_};
    static const char* const kNames[2] = {"group count", "interchange control number"};
    writeControlSegment("IEA", iea, kNames, 2);
    // The numbers are recorded only for an interchange that has wholly reached its output
    // (the disk, for a file), so that no failure of the output spends them. A file takes
    // its name only after that (ByteSink::Placement::OnClose), so that an interchange whose
    // numbers could not be recorded is never found in place and sent a second time.
    flushOutputToDisk();
    // The flush stands outside the try, so when it fails the control file is not saved and neither
    // message below is added.
    try {
        controlFile_.save();
    } catch (Failure& failure) {
        // The result of discard() picks the message. True means the output was dropped and the
        // same numbers can serve the next run; false means that the interchange stays in the
        // output with numbers that the next run will repeat.
        const std::string outputName = printableText(output().name(), 200);
        if (output().discard())
            failure.err("Error - The interchange is not written to " + outputName +
                        ", which is left as it was: its control numbers could not be recorded");
        else
            failure.err("Error - The control numbers of the interchange written to " + outputName +
                        " were not recorded; the next run uses them again, so do not send this interchange");
        // Rethrows the same Failure, so the caller still gets the original cause along with the
        // line added above.
        throw;
    }
}
