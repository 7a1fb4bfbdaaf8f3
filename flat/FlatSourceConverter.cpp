// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatSourceConverter.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "failure/CollectingReporter.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "flat/FlatRecordFormat.h"
#include "io/EncodingChoice.h"
#include "legacy_to_xml/PartnerValue.h"
#include "legacy_to_xml/UnitWorkers.h"
#include "text/Limits.h"
#include "text/PrintableText.h"
#include "text/Utf8.h"

FlatSourceConverter::FlatSourceConverter(bool validate, const std::string& outputDirectory,
                                         const std::string& descriptionPath)
    : SourceConverter(validate, outputDirectory, descriptionPath),
      partnerBreak_(readPartnerBreak()),
      reader_(fileDescription().tree()) {}

// What -jN works with: one document of the input, from its header record to the next
// header, and where the run is when it begins.
struct FlatSourceConverter::DocumentUnit {
    std::uint64_t offset = 0;        // where its header begins
    std::uint64_t recordNumber = 0;  // the header's number
    std::uint64_t end = 0;           // where the next header begins
    bool last = false;               // it ends with the input
    std::string previousPartner;     // the partner value before its header
    std::string directory;           // the current directory before its header
    std::int32_t sequence = 0;       // the documents before it
};

// A document as its worker left it: the lines it printed, the partners it entered, and
// the document complete but not yet named; or that it failed there.
struct FlatSourceConverter::DocumentOutcome {
    CollectingReporter lines;
    std::vector<std::string> partners;
    std::vector<HeldSave> saves;
    bool failed = false;
};

namespace {
// A worker reads its document in pieces of this size.
constexpr std::size_t kWorkerBlock = 256 * 1024;
}  // namespace

// The worker threads and their converters, each made on its thread when it first works.
class FlatSourceConverter::DocumentWorkers : public UnitWorkers<FlatSourceConverter, DocumentUnit, DocumentOutcome> {
public:
    DocumentWorkers(const FlatSourceConverter& run, unsigned count)
        : UnitWorkers(
              count,
              [&run](unsigned) { return std::unique_ptr<FlatSourceConverter>(new FlatSourceConverter(WorkerOf{run})); },
              [](FlatSourceConverter& converter, const DocumentUnit& unit) { return converter.convertUnit(unit); },
              [] {
                  DocumentOutcome outcome;
                  outcome.failed = true;
                  return outcome;
              }) {}
};

FlatSourceConverter::FlatSourceConverter(WorkerOf worker)
    : SourceConverter(worker.run.validating(), worker.run.outputDirectory(), worker.run.fileDescription().path()),
      partnerBreak_(readPartnerBreak()),
      reader_(fileDescription().tree()) {
    workForTheRun();
    headerTag_ = fileDescription().grammar().tag();
    reader_.openInput(worker.run.reader_.inputName(), kWorkerBlock);
    // The run's input may have told the encoding with a byte-order mark.
    takeEncodingOf(worker.run);
    settleTakenEncoding();
}

FlatSourceConverter::~FlatSourceConverter() = default;

// Runs while the members are being initialised, so it may use the base class but neither reader_
// nor headerTag_.
FlatSourceConverter::PartnerBreak FlatSourceConverter::readPartnerBreak() const {
    PartnerBreak partnerBreak;
    const auto partnerBreaks = fileDescription().elementsNamed("PartnerBreak");
    // Only a single PartnerBreak element sets a partner break; two or more set none.
    if (partnerBreaks.size() != 1) return partnerBreak;
    const DescriptionElement& element = *partnerBreaks.front();
    try {
        partnerBreak.offset =
            readFlatNumber(element, Attribute::Offset, kMaxPartnerBreakText, 0, RecordHandler::kRecordSize - 1);
        partnerBreak.length =
            readFlatNumber(element, Attribute::Length, kMaxPartnerBreakText, 0, static_cast<long>(limits::kText));
    } catch (Failure& failure) {
        // Marks the failure as one of construction before it goes on to the caller.
        failure.withCode(failure_code::kConstruction);
        throw;
    }
    // Set last, so a break counts as present only with both numbers checked.
    partnerBreak.present = true;
    return partnerBreak;
}

void FlatSourceConverter::run(const std::string& inputPath) {
    resetCurrentDirectory();
    headerTag_ = fileDescription().grammar().tag();
    openLegacyInput(inputPath);
    if (jobs_ > 1 && reader_.inputCanSeek()) workers_ = std::make_unique<DocumentWorkers>(*this, jobs_);
    convert();
}

void FlatSourceConverter::run(ByteSource input, const std::string& name) {
    resetCurrentDirectory();
    headerTag_ = fileDescription().grammar().tag();
    useLegacyInput(std::move(input), name);
    convert();
}

void FlatSourceConverter::readEncodedSettings() {
    reader_.readFormat(fileDescription().tree());
    headerTag_ = fileDescription().grammar().tag();
}

void FlatSourceConverter::convert() {
    reporter().outLine("Creating document...");
    const auto endsTheRun = [](std::int32_t status) {
        return status == RecordReader::kStreamFailed || status == RecordReader::kRecordTooLong;
    };
    std::int32_t recordStatus = reader_.readRecord();
    if (endsTheRun(recordStatus)) throw reader_.readFailure(recordStatus);
    checkHeaderTag();
    while (recordStatus >= 0) {
        if (workers_ != nullptr) {
            convertDocumentsOnWorkers(recordStatus);
            if (recordStatus < 0) break;
        }
        convertDocument(recordStatus);
    }
    finishRun();
}

void FlatSourceConverter::convertDocument(std::int32_t& recordStatus) {
    if (partnerBreak_.present) checkPartnerBreak();
    OutputDocument& document = createOutputDocument();
    nextOutputFileName(true);
    startSaving(document, outputPath());
    reporter().outLine(printableLine(outputPath()));
    buildGroup(document, OutputDocument::kDocumentNode, fileDescription().grammar(), recordStatus);
    if (recordStatus == RecordReader::kStreamFailed || recordStatus == RecordReader::kRecordTooLong)
        throw reader_.readFailure(recordStatus);
    // A record that did not fit into the document must start the next one.
    if (recordStatus >= 0) checkHeaderTag();
    saveCurrentDocument();
}

void FlatSourceConverter::convertDocumentsOnWorkers(std::int32_t& recordStatus) {
    // The scan reads what the workers read again: what it would print (a short tail's
    // warning) is theirs to print, in turn.
    CollectingReporter scanned;
    reader_.reportTo(scanned);
    // Where the run will be at each header, as far as the scan can tell: the partner
    // value and directory of a header are those of the last one whose value differed.
    std::string partner = previousPartnerValue();
    std::string directory = currentDirectory();
    std::int32_t sequence = sequenceNumber();
    std::deque<DocumentUnit> given;
    std::optional<DocumentUnit> inTurn;
    bool scanning = true;
    for (;;) {
        while (scanning && given.size() < workers_->window()) {
            DocumentUnit unit;
            unit.offset = reader_.recordOffset();
            unit.recordNumber = reader_.recordNumber();
            unit.previousPartner = partner;
            unit.directory = directory;
            unit.sequence = sequence++;
            try {
                if (partnerBreak_.present) {
                    char value[FlatRecordReader::kExtractBufferSize];
                    const std::string_view header(
                        value, reader_.extractField(partnerBreak_.offset, partnerBreak_.length, value));
                    if (header != partner) {
                        partner.assign(header);
                        directory = outputDirectory() + partner + kPathSeparator;
                    }
                }
                for (;;) {
                    const std::int32_t status = reader_.readRecord();
                    if (status == RecordReader::kEndOfInput) {
                        unit.last = true;
                        scanning = false;
                        break;
                    }
                    if (status < 0) throw Failure();
                    if (reader_.getRecordTag() == headerTag_) {
                        unit.end = reader_.recordOffset();
                        break;
                    }
                }
            } catch (const Failure&) {
                // What the scan cannot read (a record without its tag or partner value, a
                // failed read, a signal) is read in turn, from this document's header.
                inTurn = unit;
                scanning = false;
                break;
            }
            workers_->give(unit);
            given.push_back(std::move(unit));
        }
        if (given.empty()) break;
        DocumentOutcome outcome = workers_->take();
        const DocumentUnit unit = std::move(given.front());
        given.pop_front();
        if (!commitUnit(outcome)) {
            inTurn = unit;
            // What was given after it is dropped: the run goes on in turn from it.
            for (; !given.empty(); given.pop_front()) static_cast<void>(workers_->take());
            break;
        }
    }
    reader_.reportTo(reporter());
    if (!inTurn) {
        recordStatus = RecordReader::kEndOfInput;
        return;
    }
    // The document's header read again: the state of the run in turn before it.
    if (!reader_.seekInput(inTurn->offset, inTurn->recordNumber))
        throw reader_.readFailure(RecordReader::kStreamFailed);
    recordStatus = reader_.readRecord();
    if (recordStatus < 0) throw reader_.readFailure(recordStatus);
}

FlatSourceConverter::DocumentOutcome FlatSourceConverter::convertUnit(const DocumentUnit& unit) {
    DocumentOutcome outcome;
    reportTo(outcome.lines);
    setSequenceNumber(unit.sequence);
    setPreviousPartnerValue(unit.previousPartner);
    setCurrentDirectory(unit.directory);
    try {
        outcome.failed = !reader_.seekInput(unit.offset, unit.recordNumber);
        std::int32_t recordStatus = outcome.failed ? RecordReader::kStreamFailed : reader_.readRecord();
        if (recordStatus >= 0) {
            convertDocument(recordStatus);
            // The document ends where the scan found the next header, or with the input.
            outcome.failed = unit.last ? recordStatus != RecordReader::kEndOfInput
                                       : recordStatus < 0 || reader_.recordOffset() != unit.end;
        } else {
            outcome.failed = true;
        }
    } catch (const Failure&) {
        outcome.failed = true;
    }
    outcome.saves = takeHeldSaves();
    outcome.partners = takeEnteredPartners();
    outcome.failed = outcome.failed || outcome.saves.size() != 1;
    discardCurrentDocument();
    return outcome;
}

bool FlatSourceConverter::commitUnit(DocumentOutcome& outcome) {
    if (outcome.failed || interruption() != 0) return false;
    for (const std::string& partner : outcome.partners) {
        setPreviousPartnerValue(partner);
        enterPartnerDirectory(partner);
    }
    nextOutputFileName(true);
    HeldSave& save = outcome.saves.front();
    if (outputPath() != save.path)
        fail("Error - The document converted as " + save.path + " is " + outputPath() + " in turn");
    outcome.lines.replayTo(reporter());
    commitHeldSave(save);
    return true;
}

void FlatSourceConverter::checkHeaderTag() {
    try {
        const std::string_view found = reader_.getRecordTag();
        if (found == headerTag_) return;
        std::string line(found);
        line.append(" record tag is unknown, not in the specified sequence, or not the specified header record tag of ")
            .append(headerTag_);
        Failure failure(std::move(line));
        // Tags beyond ASCII differ when the input is read in another encoding than its own.
        if (utf8::asciiRun(found, 0) < found.size() || utf8::asciiRun(headerTag_, 0) < headerTag_.size()) {
            failure.note("a tag holds characters beyond ASCII");
            failure.note(EncodingChoice::valueNote(EncodingChoice::Direction::Reading));
        }
        throw failure;
    } catch (Failure& failure) {
        reader_.locate(failure);
        throw;
    }
}

void FlatSourceConverter::checkPartnerBreak() {
    char value[FlatRecordReader::kExtractBufferSize];
    std::size_t length = 0;
    try {
        length = reader_.extractField(partnerBreak_.offset, partnerBreak_.length, value);
        const std::string_view partner(value, length);
        if (partner == previousPartnerValue()) return;
        if (!isSafePartnerValue(partner)) failUnsafePartnerValue(partner);
    } catch (Failure& failure) {
        reader_.locate(failure);
        throw;
    }
    setPreviousPartnerValue(std::string_view(value, length));
    enterPartnerDirectory(previousPartnerValue());
}
