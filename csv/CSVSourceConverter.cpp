// SPDX-License-Identifier: Apache-2.0
#include "csv/CSVSourceConverter.h"

#include <deque>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "failure/CollectingReporter.h"
#include "failure/ConsoleReporter.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "legacy_to_xml/PartnerValue.h"
#include "legacy_to_xml/UnitWorkers.h"
#include "text/PrintableText.h"

// What -jN works with: a stretch of records whose document-break column stands alike,
// from its first record to the first of the next.
struct CSVSourceConverter::RecordUnit {
    std::uint64_t offset = 0;                                       // where its first record begins
    std::uint64_t recordNumber = 0;                                 // that record's number
    std::uint64_t end = std::numeric_limits<std::uint64_t>::max();  // where the next stretch begins
};

// A stretch as its worker left it: its document in memory, not yet named, with the
// records its elements came from, the break values of its first and last records, and
// the partners its later records entered; or that it failed there.
struct CSVSourceConverter::UnitOutcome {
    std::unique_ptr<OutputDocument> document;
    OutputDocument::NodeId root = OutputDocument::kDocumentNode;
    RecordOrigins origins;
    std::string firstPartner;
    std::string firstDocument;
    std::string lastPartner;
    std::string lastDocument;
    std::vector<std::string> partners;
    bool failed = false;
};

namespace {
// A stretch of more input than this is converted in turn: its document would wait in
// memory.
constexpr std::uint64_t kLargestUnit = 512 * 1024;
// A worker reads its records in pieces of this size.
constexpr std::size_t kWorkerBlock = 256 * 1024;
}  // namespace

// The worker threads and their converters, each made on its thread when it first works.
class CSVSourceConverter::DocumentWorkers : public UnitWorkers<CSVSourceConverter, RecordUnit, UnitOutcome> {
public:
    DocumentWorkers(const CSVSourceConverter& run, unsigned count)
        : UnitWorkers(
              count,
              [&run](unsigned) { return std::unique_ptr<CSVSourceConverter>(new CSVSourceConverter(WorkerOf{run})); },
              [](CSVSourceConverter& converter, const RecordUnit& unit) {
                  return converter.convertUnit(unit, converter.rowDescription());
              },
              [] {
                  UnitOutcome outcome;
                  outcome.failed = true;
                  return outcome;
              }) {}
};

// Turns CSV records into XML documents, one record at a time. Each `run` finds the row
// description, gives the reader its input and hands over to `convert`, which skips header lines
// and then parses, converts, checks for breaks and writes every record. The previous partner and
// document values are kept between records, and a change in them decides when a directory is
// entered or a document is started. `root_` belongs to the document opened last, so
// `startDocument` has to run before a record is written.
CSVSourceConverter::CSVSourceConverter(bool validate, const std::string& outputDirectory,
                                       const std::string& descriptionPath)
    : SourceConverter(validate, outputDirectory, descriptionPath),
      documentBreakColumn_(readBreakColumn("DocumentBreakColumn")),
      partnerBreakColumn_(readBreakColumn("PartnerBreakColumn")),
      reader_(fileDescription().tree()) {}

CSVSourceConverter::CSVSourceConverter(WorkerOf worker)
    : CSVSourceConverter(worker.run.validating(), worker.run.outputDirectory(), worker.run.fileDescription().path()) {
    workForTheRun();
    reader_.openInput(worker.run.reader_.inputName(), kWorkerBlock);
    // The run's input may have told the encoding with a byte-order mark.
    takeEncodingOf(worker.run);
    settleTakenEncoding();
}

CSVSourceConverter::~CSVSourceConverter() = default;

std::int32_t CSVSourceConverter::readBreakColumn(const char* name) const {
    const std::string_view text = fileDescription().tree().requiredSetting(name).text(Attribute::Value);
    if (text.size() > kMaxBreakColumnText)
        throw Failure(std::string("Error - ") + name + " value longer than " + std::to_string(kMaxBreakColumnText) +
                          " characters: " + std::string(text.substr(0, 40)),
                      failure_code::kConstruction);
    const long column = fileDescription().setting(name)->numberOf(Attribute::Value);
    if (column < 0)
        throw Failure(std::string("Error - ") + name + " value is not a column number: " + std::string(text),
                      failure_code::kConstruction);
    return static_cast<std::int32_t>(column);
}

void CSVSourceConverter::readEncodedSettings() { reader_.readSettings(fileDescription().tree()); }

bool CSVSourceConverter::checkPartnerBreak() {
    // Partner directories work only together with document breaks.
    if (partnerBreakColumn_ == 0 || documentBreakColumn_ == 0) return false;
    const std::string_view value = reader_.getFieldByNumber(partnerBreakColumn_);
    if (value == previousPartnerValue()) return false;
    // The value is stored as soon as it differs, so a second call for the same record returns
    // false. `convert` relies on this when it takes the new value from `previousPartnerValue()`.
    setPreviousPartnerValue(value);
    return true;
}

bool CSVSourceConverter::checkDocumentBreak() {
    if (documentBreakColumn_ == 0) return false;
    const std::string_view value = reader_.getFieldByNumber(documentBreakColumn_);
    // The stored value starts empty, so a first record with an empty break value reports no
    // change. `convert` still starts a document then, because none is open.
    if (value == previousDocumentBreakValue_) return false;
    previousDocumentBreakValue_.assign(value);
    return true;
}

OutputDocument& CSVSourceConverter::startDocument() {
    OutputDocument& document = createOutputDocument();
    root_ = document.appendElement(OutputDocument::kDocumentNode, fileDescription().rootElementName());
    addSchemaLocation(document, root_);
    // A worker's document is named by the run's thread, which alone knows its number and
    // directory; until then it is held in memory.
    if (worksForTheRun()) {
        document.limitHeldBytes(kHeldInMemory);
        return document;
    }
    nextOutputFileName(documentBreakColumn_ != 0);
    startSaving(document, outputPath());
    reporter().outLine(printableLine(outputPath()));
    return document;
}

std::string CSVSourceConverter::fieldPlace(std::string_view elementName) const {
    for (const DescriptionElement* column : rowDescription().descendants(FieldList::Columns))
        if (column->attribute(Attribute::ElementName) == elementName && column->has(Attribute::FieldNumber))
            return ", column " + std::to_string(column->numberOf(Attribute::FieldNumber));
    return {};
}

const DescriptionElement& CSVSourceConverter::rowDescription() const {
    const DescriptionElement& grammar = fileDescription().grammar();
    return requiredIn(grammar.firstDescendant("RowDescription"), "RowDescription", &grammar);
}

void CSVSourceConverter::run(const std::string& inputPath) {
    const DescriptionElement& row = rowDescription();
    openLegacyInput(inputPath);
    // Without document breaks the input is one document: nothing to share.
    if (jobs_ > 1 && documentBreakColumn_ != 0 && reader_.inputCanSeek())
        workers_ = std::make_unique<DocumentWorkers>(*this, jobs_);
    convert(row);
}

void CSVSourceConverter::run(ByteSource input, const std::string& name) {
    const DescriptionElement& row = rowDescription();
    useLegacyInput(std::move(input), name);
    convert(row);
}

void CSVSourceConverter::convert(const DescriptionElement& row) {
    reporter().outLine("Creating document...");
    std::int32_t length = reader_.readRecord();
    // Header lines name the columns; they hold no data and are not checked.
    for (long skipped = 0; skipped < reader_.headerRecords() && length >= 0; ++skipped) {
        try {
            reader_.checkQuotesClosed();
        } catch (Failure& failure) {
            reader_.locate(failure);
            throw;
        }
        length = reader_.readRecord();
    }
    while (length >= 0) {
        std::uint64_t inTurnUntil = std::numeric_limits<std::uint64_t>::max();
        if (workers_ != nullptr) {
            convertRecordsOnWorkers(length, inTurnUntil);
            if (length < 0) break;
        }
        do {
            convertRecord(row);
            length = reader_.readRecord();
        } while (length >= 0 && reader_.recordOffset() < inTurnUntil);
    }
    // Only the end of the input is a normal end; a failed read or an over-long record
    // ends the run without saving the open document.
    if (length != RecordReader::kEndOfInput) throw reader_.readFailure(length);
    finishRun();
}

void CSVSourceConverter::convertRecord(const DescriptionElement& row) {
    bool partnerChanged = false;
    bool documentChanged = false;
    // What the record itself holds is checked first; a failure there names the record.
    try {
        reader_.parseRecord(row);
        reader_.convertCellsToXML();
        partnerChanged = checkPartnerBreak();
        if (partnerChanged && !isSafePartnerValue(previousPartnerValue()))
            failUnsafePartnerValue(previousPartnerValue());
        documentChanged = checkDocumentBreak();
    } catch (Failure& failure) {
        reader_.locate(failure);
        throw;
    }
    if (partnerChanged) enterPartnerDirectory(previousPartnerValue());
    OutputDocument* document = currentDocument();
    if (documentChanged && document != nullptr) saveCurrentDocument();
    if (documentChanged || document == nullptr) document = &startDocument();
    try {
        reader_.writeRecordToXML(*document, root_, row);
    } catch (Failure& failure) {
        reader_.locate(failure);
        throw;
    }
}

void CSVSourceConverter::convertRecordsOnWorkers(std::int32_t& length, std::uint64_t& inTurnUntil) {
    std::deque<RecordUnit> given;
    std::optional<RecordUnit> inTurn;
    std::optional<std::string_view> column = reader_.rawColumn(documentBreakColumn_);
    // The bytes of the break column of the stretch being cut (a view dies with its record).
    std::string key(column.value_or(std::string_view()));
    bool scanning = column.has_value();
    if (!scanning) inTurn = RecordUnit{reader_.recordOffset(), reader_.recordNumber()};
    for (;;) {
        while (scanning && given.size() < workers_->window()) {
            RecordUnit unit{reader_.recordOffset(), reader_.recordNumber()};
            try {
                for (;;) {
                    length = reader_.readRecord();
                    if (length == RecordReader::kEndOfInput) {
                        scanning = false;
                        break;
                    }
                    if (length < 0) throw Failure();
                    column = reader_.rawColumn(documentBreakColumn_);
                    // A record whose break column cannot be cut out ends the cutting: from
                    // this stretch on, the run goes on in turn.
                    if (!column) throw Failure();
                    if (*column != key) {
                        key.assign(*column);
                        unit.end = reader_.recordOffset();
                        break;
                    }
                }
            } catch (const Failure&) {
                unit.end = std::numeric_limits<std::uint64_t>::max();
                inTurn = unit;
                scanning = false;
                break;
            }
            const std::uint64_t end = scanning ? unit.end : reader_.nextRecordOffset();
            if (end - unit.offset > kLargestUnit) {
                inTurn = unit;
                scanning = false;
                break;
            }
            workers_->give(unit);
            given.push_back(unit);
        }
        if (given.empty()) break;
        UnitOutcome outcome = workers_->take();
        const RecordUnit unit = given.front();
        given.pop_front();
        if (!commitUnit(outcome)) {
            inTurn = unit;
            // What was given after it is dropped: the run goes on in turn from it.
            for (; !given.empty(); given.pop_front()) static_cast<void>(workers_->take());
            break;
        }
    }
    if (!inTurn) {
        length = RecordReader::kEndOfInput;
        return;
    }
    // The stretch's first record read again: the run in turn before it.
    if (!reader_.seekInput(inTurn->offset, inTurn->recordNumber))
        throw reader_.readFailure(RecordReader::kStreamFailed);
    length = reader_.readRecord();
    inTurnUntil = inTurn->end;
}

CSVSourceConverter::UnitOutcome CSVSourceConverter::convertUnit(const RecordUnit& unit, const DescriptionElement& row) {
    UnitOutcome outcome;
    // A stretch prints nothing here (its document's line is the run's to print); a line
    // it would print all the same sends it back to the run.
    CollectingReporter lines;
    reportTo(lines);
    discardCurrentDocument();
    previousDocumentBreakValue_.clear();
    setPreviousPartnerValue({});
    static_cast<void>(takeEnteredPartners());
    const bool partnerBreaks = partnerBreakColumn_ != 0 && documentBreakColumn_ != 0;
    try {
        outcome.failed = !reader_.seekInput(unit.offset, unit.recordNumber);
        std::int32_t length = outcome.failed ? RecordReader::kStreamFailed : reader_.readRecord();
        for (bool first = true; !outcome.failed && length >= 0 && reader_.recordOffset() < unit.end; first = false) {
            if (first) {
                // Whether this record breaks the document is the run's to tell; here it
                // begins one, whose break values it gives.
                try {
                    reader_.parseRecord(row);
                    reader_.convertCellsToXML();
                    if (partnerBreaks) outcome.firstPartner.assign(reader_.getFieldByNumber(partnerBreakColumn_));
                    outcome.firstDocument.assign(reader_.getFieldByNumber(documentBreakColumn_));
                } catch (Failure& failure) {
                    reader_.locate(failure);
                    throw;
                }
                setPreviousPartnerValue(outcome.firstPartner);
                previousDocumentBreakValue_ = outcome.firstDocument;
                startDocument();
                try {
                    reader_.writeRecordToXML(*currentDocument(), root_, row);
                } catch (Failure& failure) {
                    reader_.locate(failure);
                    throw;
                }
            } else {
                const OutputDocument* document = currentDocument();
                convertRecord(row);
                // The stretch is one document: a break inside it is the run's to make.
                outcome.failed = currentDocument() != document;
            }
            length = reader_.readRecord();
        }
        outcome.failed = outcome.failed || (length < 0 && length != RecordReader::kEndOfInput);
    } catch (const Failure&) {
        outcome.failed = true;
    }
    outcome.partners = takeEnteredPartners();
    outcome.lastPartner = previousPartnerValue();
    outcome.lastDocument = previousDocumentBreakValue_;
    outcome.root = root_;
    outcome.origins = std::move(reader_.origins());
    outcome.document = releaseCurrentDocument();
    outcome.failed = outcome.failed || outcome.document == nullptr || !lines.empty();
    reportTo(ConsoleReporter::standard());
    return outcome;
}

bool CSVSourceConverter::commitUnit(UnitOutcome& outcome) {
    if (outcome.failed || interruption() != 0) return false;
    // The stretch's first record as the run meets it: it must begin a document.
    const bool partnerChanged =
        partnerBreakColumn_ != 0 && documentBreakColumn_ != 0 && outcome.firstPartner != previousPartnerValue();
    const bool documentChanged = outcome.firstDocument != previousDocumentBreakValue_;
    if (partnerChanged && !isSafePartnerValue(outcome.firstPartner)) return false;
    if (!documentChanged && currentDocument() != nullptr) return false;
    if (partnerChanged) {
        setPreviousPartnerValue(outcome.firstPartner);
        enterPartnerDirectory(previousPartnerValue());
    }
    previousDocumentBreakValue_ = outcome.firstDocument;
    if (currentDocument() != nullptr) saveCurrentDocument();
    adoptCurrentDocument(std::move(outcome.document));
    root_ = outcome.root;
    reader_.origins() = std::move(outcome.origins);
    nextOutputFileName(true);
    startSaving(*currentDocument(), outputPath());
    reporter().outLine(printableLine(outputPath()));
    // The partners the later records of the stretch entered.
    for (const std::string& partner : outcome.partners) {
        setPreviousPartnerValue(partner);
        enterPartnerDirectory(partner);
    }
    setPreviousPartnerValue(outcome.lastPartner);
    previousDocumentBreakValue_ = outcome.lastDocument;
    return true;
}
