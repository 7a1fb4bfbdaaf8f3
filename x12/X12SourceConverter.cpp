// SPDX-License-Identifier: Apache-2.0
#include "x12/X12SourceConverter.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "failure/Console.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "io/Paths.h"
#include "text/PrintableText.h"
#include "x12/X12EnvelopeCheck.h"
#include "x12/X12GroupAcknowledgment.h"
#include "x12/X12InterchangeAcknowledgment.h"
#include "x12/X12Text.h"

namespace {

constexpr std::string_view kMissingSegments = "Error - invalid interchange, missing required control segments: ";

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

// The layout of a run's files; a failure to make it is a failure of the construction.
X12OutputLayout layoutOf(const std::string& outputDirectory, const std::string& descriptionDirectory) {
    try {
        return X12OutputLayout(outputDirectory, descriptionDirectory);
    } catch (Failure& failure) {
        failure.withCode(failure_code::kConstruction);
        throw;
    }
}

}  // namespace

X12SourceConverter::X12SourceConverter(bool validate, const std::string& outputDirectory,
                                       const std::string& descriptionDirectory, X12Options options)
    : SourceConverter(validate, outputDirectory),
      options_(options),
      layout_(layoutOf(this->outputDirectory(), descriptionDirectory)) {
    if (options_.tolerant) reader_.tolerance().enable();
}

void X12SourceConverter::run(const std::string& inputPath) {
    openLegacyInput(inputPath);
    convertInput();
}

void X12SourceConverter::run(ByteSource input, const std::string& name) {
    useLegacyInput(std::move(input), name);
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
    reader_.tolerance().reportTotals();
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
        if (tag() != "IEA") failMissing("IEA", static_cast<std::int32_t>(reader_.segmentText().size()));
        reader_.parseInterchangeTrailer();
    });
    reader_.reportInterchangeTrailer();
    X12EnvelopeCheck::count("IEA01", reader_.value(ControlSegment::IEA, 1), "functional groups", groupCount_);
    X12EnvelopeCheck::controlNumber("IEA02", reader_.value(ControlSegment::IEA, 2), "ISA13",
                                    reader_.value(ControlSegment::ISA, 13));
}

void X12SourceConverter::passInterchangeSegments() {
    while (tag() == "ISB" || tag() == "ISE" || tag() == "TA1") {
        if (tag() == "TA1") saveInterchangeAcknowledgment();
        readSegment("GS");
    }
}

void X12SourceConverter::saveInterchangeAcknowledgment() {
    std::optional<X12InterchangeAcknowledgment> acknowledgment;
    atSegment(reader_, [&] { acknowledgment.emplace(reader_.segmentText(), reader_.elementSeparator()); });
    const std::string path = layout_.interchangeAcknowledgmentPath(acknowledgment->controlNumber());
    atSegment(reader_, [&] { X12OutputLayout::claim(path); });
    OutputDocument document;
    startSaving(document, path);
    atSegment(reader_, [&] { acknowledgment->write(document); });
    saveDocument(document, path, Validation::Never);
}

void X12SourceConverter::convertGroup() {
    atSegment(reader_, [&] { reader_.parseGroupHeader(); });
    reader_.reportGroupHeader();
    atSegment(reader_, [&] {
        gs02_.assign(X12OutputLayout::nameValue("GS02", reader_.getControlValue("GS", 2), kMaxGS02));
        gs01_.assign(X12OutputLayout::nameValue("GS01", reader_.getControlValue("GS", 1), kMaxGS01));
        gs08_.assign(X12OutputLayout::nameValue("GS08", reader_.getControlValue("GS", 8), kMaxGS08));
    });

    atSegment(reader_, [&] { layout_.enterGroup(gs02_, gs01_); });
    layout_.createGroupDirectory();
    // With -k the acknowledgment reports every transaction set, as each one ends.
    acknowledgment_.reset();
    if (options_.keepGoing && gs01_ != "FA") startAcknowledgment();

    readSegment("ST");
    transactionSetCount_ = 0;
    while (tag() == "ST") {
        ++transactionSetCount_;
        convertTransactionSet();
    }
    std::string ge01;
    atSegment(reader_, [&] {
        if (tag() != "GE") failMissing("GE", static_cast<std::int32_t>(reader_.segmentText().size()));
        reader_.parseGroupTrailer();
        const std::string_view value = reader_.getControlValue("GE", 1);
        if (value.size() > kMaxGE01)
            fail("Error - GE01 value longer than " + std::to_string(kMaxGE01) + " characters: " + printableText(value));
        ge01.assign(value);
    });
    reader_.reportGroupTrailer();
    const bool countAgrees = X12EnvelopeCheck::count("GE01", ge01, "transaction sets", transactionSetCount_);
    const bool numberAgrees = X12EnvelopeCheck::controlNumber("GE02", reader_.value(ControlSegment::GE, 2), "GS06",
                                                              reader_.value(ControlSegment::GS, 6));
    // Acknowledgments are not acknowledged in turn.
    if (gs01_ != "FA") {
        if (!acknowledgment_) startAcknowledgment();
        atSegment(reader_, [&] { acknowledgment_->finish(ge01, transactionSetCount_, countAgrees, numberAgrees); });
        saveDocument(acknowledgment_->document(), acknowledgmentPath_, Validation::Never);
        acknowledgment_.reset();
    }
    readSegment("GS or IEA");
}

void X12SourceConverter::useDescription() {
    const std::string_view st01 = X12OutputLayout::nameValue("ST01", reader_.getControlValue("ST", 1), kMaxST01);
    std::string path = layout_.descriptionPath(gs02_, gs01_, st01, gs08_);
    if (path == currentDescriptionPath_) return;
    // A sender without a description of its own gets the one for every sender of that
    // kind and version; when neither exists, the report is about the sender's file.
    std::string anySender;
    if (!identityOf(path).exists) {
        anySender = layout_.anySenderDescriptionPath(gs01_, st01, gs08_);
        if (anySender == currentDescriptionPath_) return;
        if (identityOf(anySender).exists) {
            path = std::move(anySender);
            anySender.clear();
        }
    }
    // Whatever was loaded is gone once a load has started.
    currentDescriptionPath_.clear();
    try {
        fileDescription().load(path);
    } catch (Failure& failure) {
        if (!anySender.empty())
            failure.locate(reader_.location() + " (nor is there " + printableText(anySender, 200) +
                           ", the description for any sender)");
        throw;
    }
    // The values of this transaction set are in the encoding of its description.
    useDescriptionEncoding();
    currentDescriptionPath_ = std::move(path);
    readSchemaLocation();
}

void X12SourceConverter::startAcknowledgment() {
    acknowledgmentPath_ = layout_.acknowledgmentPath(gs02_, gs01_);
    X12OutputLayout::claim(acknowledgmentPath_);
    atSegment(reader_, [&] {
        acknowledgment_.emplace(
            options_.acknowledgment999 ? X12GroupAcknowledgment::Kind::Ack999 : X12GroupAcknowledgment::Kind::Ack997,
            options_.keepGoing, gs01_, reader_.value(ControlSegment::GS, 6));
    });
    startSaving(acknowledgment_->document(), acknowledgmentPath_);
}

void X12SourceConverter::convertTransactionSet() {
    const std::uint64_t firstSegment = reader_.recordNumber();
    stage_ = Stage::Envelope;
    atSegment(reader_, [&] { reader_.parseTransactionSetHeader(); });
    reader_.reportTransactionSetHeader();
    reader_.tolerance().startTransactionSet();
    X12GroupAcknowledgment::SetResult result;
    std::string setLocation;
    if (options_.keepGoing) {
        result.st01.assign(reader_.value(ControlSegment::ST, 1));
        result.st02.assign(reader_.value(ControlSegment::ST, 2));
        setLocation = reader_.location();
    }
    bool trailerRead = false;
    try {
        convertTransactionSetBody(firstSegment, result, trailerRead);
    } catch (Failure& failure) {
        // A failure of the envelope (or any failure without -k) ends the run.
        if (!options_.keepGoing || stage_ == Stage::Envelope || interruption() != 0) throw;
        reject(failure, firstSegment, setLocation, result);
        if (!trailerRead) {
            skipToTrailer();
            readTrailer(firstSegment, result);
        }
    }
    if (acknowledgment_) atSegment(reader_, [&] { acknowledgment_->addSet(result); });
    readSegment("No GS or GE segment following SE");
}

void X12SourceConverter::convertTransactionSetBody(std::uint64_t firstSegment,
                                                   X12GroupAcknowledgment::SetResult& result, bool& trailerRead) {
    std::string st02;
    stage_ = Stage::Description;
    atSegment(reader_, [&] { useDescription(); });
    stage_ = Stage::Envelope;
    atSegment(reader_, [&] {
        // ST02 names the document, without the blanks around it.
        const std::string_view value = reader_.getControlValue("ST", 2);
        if (value.size() > kMaxST02)
            fail("Error - ST02 value longer than " + std::to_string(kMaxST02) + " characters: " + printableText(value));
        st02.assign(x12_text::withoutBlanks(value));
        if (!st02.empty()) static_cast<void>(X12OutputLayout::nameValue("ST02", st02, kMaxST02));
    });

    stage_ = Stage::Description;
    OutputDocument& document = createOutputDocument();
    const OutputDocument::NodeId root =
        document.appendElement(OutputDocument::kDocumentNode, fileDescription().rootElementName());
    addSchemaLocation(document, root);
    stage_ = Stage::Envelope;
    std::string outputPath;
    atSegment(reader_, [&] { outputPath = layout_.documentPath(fileDescription().rootElementName(), st02); });
    writeOutLine("    Saving to: " + printableLine(outputPath));
    stage_ = Stage::Output;
    atSegment(reader_, [&] { X12OutputLayout::claim(outputPath); });
    stage_ = Stage::Envelope;
    startSaving(document, outputPath);

    std::int32_t status = reader_.readRecord();
    takeSegment(status, "No segments after ST", true);
    stage_ = Stage::Segments;
    // Unlike a group's header, the first description of the grammar is matched by its
    // tag like every other one; the SE ends the transaction set wherever it stands.
    matchRecords(document, root,
                 &required(fileDescription().grammar().firstElementChild(), "the first description of the grammar"),
                 status, RecordMatch{"SE", "Record or Group Element not in Document Grammar: ", true});
    stage_ = Stage::Envelope;
    takeSegment(status, "No SE segment", false);
    readTrailer(firstSegment, result);
    trailerRead = true;
    if (options_.keepGoing) {
        // Only an invalid document rejects the set; a save that fails ends the run.
        stage_ = Stage::Validation;
        if (validating()) validateDocument(document, outputPath);
        stage_ = Stage::Envelope;
        saveDocument(document, outputPath, Validation::Never);
    } else {
        saveDocument(document, outputPath);
    }
    discardCurrentDocument();
}

void X12SourceConverter::readTrailer(std::uint64_t firstSegment, X12GroupAcknowledgment::SetResult& result) {
    stage_ = Stage::Envelope;
    atSegment(reader_, [&] { reader_.parseTransactionSetTrailer(); });
    reader_.reportTransactionSetTrailer();
    if (!X12EnvelopeCheck::count("SE01", reader_.value(ControlSegment::SE, 1), "segments",
                                 reader_.recordNumber() - firstSegment + 1))
        result.codes.emplace_back("4");
    if (!X12EnvelopeCheck::controlNumber("SE02", reader_.value(ControlSegment::SE, 2), "ST02",
                                         reader_.value(ControlSegment::ST, 2)))
        result.codes.emplace_back("3");
}

namespace {

// Whether a segment or group description below `parent` has `tag`.
bool namesTag(const DescriptionElement& parent, std::string_view tag) {
    for (const DescriptionElement* child = parent.firstElementChild(); child != nullptr;
         child = child->nextElementSibling()) {
        const bool group = child->name() == "GroupDescription";
        if ((group || child->name() == "SegmentDescription") && child->has(Attribute::TagValue) && child->tag() == tag)
            return true;
        if (group && namesTag(*child, tag)) return true;
    }
    return false;
}

}  // namespace

void X12SourceConverter::reject(const Failure& failure, std::uint64_t firstSegment, const std::string& setLocation,
                                X12GroupAcknowledgment::SetResult& result) {
    result.rejected = true;
    // AK502: 1 the set is not supported (no description), 23 its control number is not
    // unique in the group (its document was written), 5 segments in error.
    const std::string_view cause = stage_ == Stage::Description ? "1" : stage_ == Stage::Output ? "23" : "5";
    result.codes.insert(result.codes.begin(), cause);
    if (stage_ == Stage::Segments) {
        bool parsed = false;
        const X12RecordReader::Fault fault = reader_.currentFault(parsed);
        X12GroupAcknowledgment::SegmentFault& segment = result.segment;
        result.hasSegment = true;
        const std::string_view text = reader_.segmentText();
        segment.tag.assign(text.substr(0, std::min(text.find(reader_.elementSeparator()), std::size_t{3})));
        segment.position = reader_.recordNumber() - firstSegment + 1;
        if (!parsed && fault.code.empty()) {
            // Matched by no description: 2 unexpected (the grammar has it elsewhere), 6 not
            // in the transaction set at all.
            segment.code = namesTag(fileDescription().grammar(), segment.tag) ? "2" : "6";
        } else {
            segment.code = "8";
            segment.hasElement = !fault.code.empty();
            segment.element = {fault.element, fault.component, fault.code, fault.value};
        }
    }
    discardCurrentDocument();
    reader_.clearCells();
    ++rejected_;
    failure.print();
    writeErrLine("Rejected - transaction set " + printableText(result.st02) + " of group " +
                 printableText(reader_.value(ControlSegment::GS, 6)));
    writeErrLine("Location - " + setLocation);
}

void X12SourceConverter::skipToTrailer() {
    // The segments up to the set's SE are passed over; an envelope segment before it
    // means that the set has none.
    bool first = true;
    while (!reader_.segmentIs("SE")) {
        const bool setHeader = first && reader_.segmentIs("ST");
        first = false;
        if (!setHeader)
            for (const std::string_view envelope : {"ST", "GE", "GS", "IEA", "ISA"})
                if (reader_.segmentIs(envelope))
                    failMissing("No SE segment", static_cast<std::int32_t>(reader_.segmentText().size()));
        const std::int32_t status = reader_.readRecord();
        if (status <= 0) takeSegment(status, "No SE segment", false);
    }
    tag_ = "SE";
}

void X12SourceConverter::readSegment(std::string_view missing, bool onOutput) {
    takeSegment(reader_.readRecord(), missing, onOutput);
}

void X12SourceConverter::takeSegment(std::int32_t status, std::string_view missing, bool onOutput) {
    if (status == RecordReader::kStreamFailed || status == RecordReader::kRecordTooLong)
        throw reader_.readFailure(status);
    if (status <= 0) failMissing(missing, status, onOutput);
    atSegment(reader_, [&] { tag_.assign(reader_.getRecordTag()); });
}

void X12SourceConverter::failMissing(std::string_view missing, std::int32_t status, bool onOutput) const {
    const std::string message = std::string(kMissingSegments) + std::string(missing);
    Failure failure;
    if (onOutput)
        failure.out(message);
    else
        failure.err(message);
    // What stands there tells a stray segment from a terminator of more than one byte
    // (whose further bytes begin the next segment) or an interchange cut short.
    std::string where = reader_.location();
    if (status < 0)
        where += " (the input ends there)";
    else if (status == 0)
        where += " (an empty segment stands there)";
    else
        where += " (found " + printableBytes(reader_.segmentText(), 60) + ")";
    failure.locate(where);
    throw failure;
}
