// SPDX-License-Identifier: Apache-2.0
#include "x12/X12SourceConverter.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "common/Console.h"
#include "common/Failure.h"
#include "common/Paths.h"
#include "common/PrintableText.h"
#include "source/PartnerValue.h"

namespace {

constexpr std::string_view kMissingSegments = "Error - invalid interchange, missing required control segments: ";
constexpr std::string_view kAcknowledgmentDirectory = "FA_Out";

// Runs `step`, adding the current segment's location to a failure on the way out.
template <class Step>
void atSegment(const RecordReader& reader, Step&& step) {
    try {
        std::forward<Step>(step)();
    } catch (Failure& failure) {
        reader.locate(failure);
        throw;
    }
}

// Creates a directory of the run's own; one that exists already stops the run. With
// `hintWhenExists`, that failure says how to run again.
void createDirectory(const std::string& path, bool hintWhenExists) {
    if (::mkdir(path.c_str(), 0777) == 0) return;
    const int error = errno;
    Failure failure("Failure in creating directory " + path);
    failure.err(std::string("Error - ") + std::strerror(error));
    if (error == EEXIST && hintWhenExists)
        failure.note(printableText(path, 200) +
                     " is left from an earlier run: each run needs an output directory of its own; fix: run "
                     "again with a new, empty output directory, or remove that directory first");
    throw failure;
}

std::string_view trimBlanks(std::string_view value) noexcept {
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    return value;
}

bool isDigits(std::string_view value) noexcept {
    if (value.empty()) return false;
    for (const char c : value)
        if (c < '0' || c > '9') return false;
    return true;
}

// Counts and control numbers compare by their numbers when both are digits, so that
// leading zeros make no difference.
bool sameNumber(std::string_view a, std::string_view b) noexcept {
    if (!isDigits(a) || !isDigits(b)) return a == b;
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
    return a == b;
}

}  // namespace

X12SourceConverter::X12SourceConverter(bool validate, const std::string& outputDirectory,
                                       const std::string& descriptionDirectory)
    : SourceConverter(validate, outputDirectory), descriptionDirectory_(descriptionDirectory) {
    try {
        if (descriptionDirectory_.size() > kMaxDescriptionDirectory)
            fail("Error - Description directory longer than " + std::to_string(kMaxDescriptionDirectory) +
                 " characters: " + printableText(descriptionDirectory_));
        // A directory named without its separator is that directory, not a prefix of
        // names beside it.
        if (!descriptionDirectory_.empty() && descriptionDirectory_.back() != kPathSeparator &&
            isDirectory(descriptionDirectory_))
            descriptionDirectory_ += kPathSeparator;
        acknowledgmentDirectory_ = this->outputDirectory();
        acknowledgmentDirectory_ += kAcknowledgmentDirectory;
        acknowledgmentDirectory_ += kPathSeparator;
        createDirectory(acknowledgmentDirectory_, false);
    } catch (Failure& failure) {
        failure.withCode(failure_code::kConstruction);
        throw;
    }
}

void X12SourceConverter::run(const std::string& inputPath) {
    reader_.openInput(inputPath);
    convertInput();
}

void X12SourceConverter::run(ByteSource input, const std::string& name) {
    reader_.useInput(std::move(input), name);
    convertInput();
}

void X12SourceConverter::convertInput() {
    convertInterchange();
    // Line ends after the IEA have been passed over; whatever else follows must be the
    // next interchange, never data cut off unseen.
    while (!reader_.atEndOfInput()) {
        if (reader_.upcomingBytes(3) != "ISA") {
            fail(
                "Error - The input holds more after the IEA segment than line ends, and it is not an interchange "
                "header (byte offset " +
                std::to_string(reader_.nextOffset()) + "): " + printableText(reader_.upcomingBytes(40), 40));
        }
        convertInterchange();
    }
    reader_.closeInput();
}

void X12SourceConverter::convertInterchange() {
    atSegment(reader_, [&] {
        const std::int32_t status = reader_.readInterchangeHeader();
        if (status == RecordReader::kStreamFailed) throw reader_.readFailure(status);
        if (status != 0)
            fail(reader_.headerLength() == 0 ? std::string("Error - The input holds no interchange: it is empty")
                                             : "Error - The input ends within the interchange header: " +
                                                   std::to_string(reader_.headerLength()) + " of its " +
                                                   std::to_string(X12EnvelopeReader::kHeaderLength) + " characters");
    });
    reader_.reportInterchangeHeader();
    groupCount_ = 0;

    readSegment("GS");
    passInterchangeSegments();
    while (tag() == "GS") {
        ++groupCount_;
        convertGroup();
    }
    atSegment(reader_, [&] {
        if (tag() != "IEA") fail(std::string(kMissingSegments) + "IEA");
        reader_.parseInterchangeTrailer();
    });
    reader_.reportInterchangeTrailer();
    checkCount("IEA01", reader_.value(ControlSegment::IEA, 1), "functional groups", groupCount_);
    checkEnvelope("IEA02", reader_.value(ControlSegment::IEA, 2), "ISA13", reader_.value(ControlSegment::ISA, 13));
}

void X12SourceConverter::passInterchangeSegments() {
    while (tag() == "ISB" || tag() == "ISE" || tag() == "TA1") {
        if (tag() == "TA1") saveInterchangeAcknowledgment();
        readSegment("GS");
    }
}

void X12SourceConverter::saveInterchangeAcknowledgment() {
    constexpr std::size_t kElements = 5;
    constexpr std::size_t kMaxValue = 35;
    std::string_view values[kElements];
    atSegment(reader_, [&] {
        // The TA1 keeps its positions: an empty element is an empty value.
        std::string_view rest = reader_.segmentText();
        std::size_t count = 0;
        std::size_t at = rest.find(reader_.elementSeparator());
        while (at != std::string_view::npos && count < kElements) {
            rest.remove_prefix(at + 1);
            at = rest.find(reader_.elementSeparator());
            const std::string_view value = trimBlanks(rest.substr(0, at));
            if (value.size() > kMaxValue)
                fail("Error - TA10" + std::to_string(count + 1) + " of the TA1 segment is longer than " +
                     std::to_string(kMaxValue) + " characters: " + printableText(value));
            values[count++] = value;
        }
        if (values[0].empty() || values[0].size() > 9 || !isDigits(values[0]))
            fail("Error - TA101 of the TA1 segment is not an interchange control number of one to nine digits: " +
                 printableText(values[0]));
    });
    const std::string path = acknowledgmentDirectory_ + "TA1-" + std::string(values[0]) + ".xml";
    atSegment(reader_, [&] { claimOutput(path); });
    OutputDocument document;
    startSaving(document, path);
    document.appendDeclaration();
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "TA1");
    for (std::size_t i = 0; i < kElements; ++i) {
        if (values[i].empty()) continue;
        const std::string name = "TA10" + std::to_string(i + 1);
        atSegment(reader_, [&] { document.appendLocalText(document.appendElement(root, name), values[i]); });
    }
    saveDocument(document, path, Validation::Never);
}

void X12SourceConverter::convertGroup() {
    atSegment(reader_, [&] { reader_.parseGroupHeader(); });
    reader_.reportGroupHeader();
    atSegment(reader_, [&] {
        gs02_.assign(nameValue("GS02", reader_.getControlValue("GS", 2), kMaxGS02));
        gs01_.assign(nameValue("GS01", reader_.getControlValue("GS", 1), kMaxGS01));
        gs08_.assign(nameValue("GS08", reader_.getControlValue("GS", 8), kMaxGS08));
    });

    // A further group of a name met before in this run gets a numbered directory; one
    // that existed before the run still stops it.
    std::string name = gs02_ + gs01_;
    const std::uint32_t seen = ++groupNames_[name];
    groupSuffix_.clear();
    if (seen > 1) groupSuffix_ = "." + std::to_string(seen);
    groupDirectory_ = outputDirectory() + name + groupSuffix_;
    groupDirectory_ += kPathSeparator;
    atSegment(reader_, [&] {
        if (groupDirectory_.size() > limits::kPath)
            fail("Error - Group directory path longer than " + std::to_string(limits::kPath) +
                 " characters: " + printableText(groupDirectory_, 200));
    });
    createDirectory(groupDirectory_, true);

    readSegment("ST");
    transactionSetCount_ = 0;
    while (tag() == "ST") {
        ++transactionSetCount_;
        convertTransactionSet();
    }
    std::string ge01;
    atSegment(reader_, [&] {
        if (tag() != "GE") fail(std::string(kMissingSegments) + "GE");
        reader_.parseGroupTrailer();
        const std::string_view value = reader_.getControlValue("GE", 1);
        if (value.size() > kMaxGE01)
            fail("Error - GE01 value longer than " + std::to_string(kMaxGE01) + " characters: " + printableText(value));
        ge01.assign(value);
    });
    reader_.reportGroupTrailer();
    checkCount("GE01", ge01, "transaction sets", transactionSetCount_);
    checkEnvelope("GE02", reader_.value(ControlSegment::GE, 2), "GS06", reader_.value(ControlSegment::GS, 6));
    // Acknowledgments are not acknowledged in turn.
    if (gs01_ != "FA") writeAcknowledgment();
    readSegment("GS or IEA");
}

void X12SourceConverter::useDescription() {
    const std::string st01(nameValue("ST01", reader_.getControlValue("ST", 1), kMaxST01));
    std::string path = descriptionDirectory_;
    path += gs02_;
    path += '-';
    path += gs01_;
    path += '-';
    path += st01;
    path += '-';
    path += gs08_;
    path += ".xml";
    if (path.size() >= limits::kPath + 1)
        fail("Error - Description path longer than " + std::to_string(limits::kPath) +
             " characters: " + printableText(path, 200));
    if (path == currentDescriptionPath_) return;
    // Whatever was loaded is gone once a load has started.
    currentDescriptionPath_.clear();
    fileDescription().load(path);
    currentDescriptionPath_ = std::move(path);
    readSchemaLocation();
}

void X12SourceConverter::convertTransactionSet() {
    const std::uint64_t firstSegment = reader_.recordNumber();
    std::string st02;
    atSegment(reader_, [&] { reader_.parseTransactionSetHeader(); });
    reader_.reportTransactionSetHeader();
    atSegment(reader_, [&] {
        useDescription();
        // ST02 names the document, without the blanks around it.
        const std::string_view value = reader_.getControlValue("ST", 2);
        if (value.size() > kMaxST02)
            fail("Error - ST02 value longer than " + std::to_string(kMaxST02) + " characters: " + printableText(value));
        st02.assign(trimBlanks(value));
        if (!st02.empty()) static_cast<void>(nameValue("ST02", st02, kMaxST02));
    });

    OutputDocument& document = createOutputDocument();
    const OutputDocument::NodeId root =
        document.appendElement(OutputDocument::kDocumentNode, fileDescription().rootElementName());
    addSchemaLocation(document, root);
    std::string outputPath = groupDirectory_ + fileDescription().rootElementName() + st02 + ".xml";
    atSegment(reader_, [&] {
        if (outputPath.size() > limits::kPath)
            fail("Error - Output path longer than " + std::to_string(limits::kPath) +
                 " characters: " + printableText(outputPath, 200));
    });
    writeOutLine("    Saving to: " + printableLine(outputPath));
    atSegment(reader_, [&] { claimOutput(outputPath); });
    startSaving(document, outputPath);

    readSegment("No segments after ST", true);
    const DescriptionElement* candidate =
        &required(fileDescription().grammar().firstElementChild(), "the first description of the grammar");
    std::string_view expected = candidate->tag();
    while (tag() != "SE") {
        atSegment(reader_, [&] {
            while (tag() != expected) {
                candidate = candidate->nextElementSibling();
                if (candidate == nullptr)
                    fail("Record or Group Element not in Document Grammar: " + printableText(tag()));
                expected = candidate->tag();
            }
        });
        std::int32_t status = 0;
        if (candidate->name() == "GroupDescription") {
            buildGroup(document, root, *candidate, status);
        } else {
            atSegment(reader_, [&] {
                reader_.parseRecord(*candidate);
                reader_.convertCellsToXML();
                reader_.writeRecordToXML(document, root, *candidate);
            });
            status = reader_.readRecord();
        }
        takeSegment(status, "No SE segment", false);
    }
    atSegment(reader_, [&] { reader_.parseTransactionSetTrailer(); });
    reader_.reportTransactionSetTrailer();
    checkCount("SE01", reader_.value(ControlSegment::SE, 1), "segments", reader_.recordNumber() - firstSegment + 1);
    checkEnvelope("SE02", reader_.value(ControlSegment::SE, 2), "ST02", reader_.value(ControlSegment::ST, 2));
    saveDocument(document, outputPath);
    discardCurrentDocument();
    readSegment("No GS or GE segment following SE");
}

void X12SourceConverter::writeAcknowledgment() {
    std::string path = acknowledgmentDirectory_ + gs02_ + "-" + gs01_ + groupSuffix_ + ".xml";
    if (path.size() > limits::kPath)
        fail("Error - Acknowledgment path longer than " + std::to_string(limits::kPath) +
             " characters: " + printableText(path, 200));
    claimOutput(path);
    OutputDocument document;
    startSaving(document, path);
    document.appendDeclaration();
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "TS997");
    const auto add = [&](OutputDocument::NodeId parent, std::string_view name, std::string_view value) {
        document.appendLocalText(document.appendElement(parent, name), value);
    };
    const std::string count = std::to_string(transactionSetCount_);
    const OutputDocument::NodeId ak1 = document.appendElement(root, "AK1");
    add(ak1, "AK101", gs01_);
    add(ak1, "AK102", reader_.value(ControlSegment::GS, 6));
    const OutputDocument::NodeId ak9 = document.appendElement(root, "AK9");
    add(ak9, "AK901", "A");
    add(ak9, "AK902", reader_.value(ControlSegment::GE, 1));
    add(ak9, "AK903", count);
    add(ak9, "AK904", count);
    saveDocument(document, path, Validation::Never);
}

void X12SourceConverter::readSegment(std::string_view missing, bool onOutput) {
    takeSegment(reader_.readRecord(), missing, onOutput);
}

void X12SourceConverter::takeSegment(std::int32_t status, std::string_view missing, bool onOutput) {
    if (status == RecordReader::kStreamFailed || status == RecordReader::kRecordTooLong)
        throw reader_.readFailure(status);
    atSegment(reader_, [&] {
        if (status <= 0) {
            if (!onOutput) fail(std::string(kMissingSegments) + std::string(missing));
            Failure failure;
            failure.out(std::string(kMissingSegments) + std::string(missing));
            throw failure;
        }
        tag_.assign(reader_.getRecordTag());
    });
}

std::string_view X12SourceConverter::nameValue(std::string_view label, std::string_view value,
                                               std::size_t maxLength) const {
    if (value.size() > maxLength)
        fail("Error - " + std::string(label) + " value longer than " + std::to_string(maxLength) +
             " characters: " + printableText(value));
    // The value becomes part of a file or directory name below the output or the
    // description directory, and must name nothing else.
    if (!isSafePartnerValue(value))
        fail("Error - " + std::string(label) + " value " + printableText(value) +
             " cannot be part of a file name: it holds a slash, a backslash or a control character, or is . or ..");
    return value;
}

void X12SourceConverter::claimOutput(const std::string& path) const {
    // The group directories and FA_Out are made by this run, which fails when one exists
    // already: whatever file is in them was written earlier in this run. Asking the file
    // system keeps the memory of a run the same however many documents it writes.
    if (entryIdentityOf(path).exists)
        fail("Error - The output file " + printableText(path, 200) +
             " was written before in this run; it is not replaced");
}

void X12SourceConverter::checkEnvelope(std::string_view label, std::string_view stated, std::string_view expectedLabel,
                                       std::string_view expected) const {
    if (sameNumber(stated, expected)) return;
    writeErrLine("Warning - " + std::string(label) + " is " + printableText(stated) + " but " +
                 std::string(expectedLabel) + " is " + printableText(expected));
}

void X12SourceConverter::checkCount(std::string_view label, std::string_view stated, std::string_view what,
                                    std::uint64_t counted) const {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, counted).ptr;
    const std::string_view number(digits, static_cast<std::size_t>(end - digits));
    if (sameNumber(stated, number)) return;
    writeErrLine("Warning - " + std::string(label) + " is " + printableText(stated) + " but " + std::string(number) +
                 " " + std::string(what) + " were counted");
}
