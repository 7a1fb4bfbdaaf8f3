// SPDX-License-Identifier: Apache-2.0
#include "x12/X12SourceConverter.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_set>
#include <utility>

#include "failure/CollectingReporter.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "io/Paths.h"
#include "legacy_to_xml/UnitWorkers.h"
#include "text/PrintableText.h"
#include "x12/EnvelopeAscii.h"
#include "x12/X12EnvelopeCheck.h"
#include "x12/X12GroupAcknowledgment.h"
#include "x12/X12InterchangeAcknowledgment.h"
#include "x12/X12Text.h"

namespace {

constexpr std::string_view kMissingSegments = "Error - invalid interchange, missing required control segments: ";

// Runs `step`, adding the current segment's location to a failure on the way out.
template <class Step>
void atSegment(const RecordReader& reader, Step&& step) {
    // The failure is caught by reference and rethrown with a bare throw, so the same object
    // travels on with its message intact and the location added.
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

// What -jN works with. A unit is a few transaction sets of one group, one after the
// other in the input: what a worker is given at a time.
struct X12SourceConverter::SetExtent {
    std::uint64_t offset = 0;        // where its ST begins
    std::uint64_t end = 0;           // after its SE and the line ends that follow it
    std::uint64_t firstSegment = 0;  // the number of its ST
    std::uint64_t nextSegment = 0;   // the number of the segment after its SE
    std::uint64_t number = 0;        // its number in the group
};

// What a worker needs of the group its sets are in.
struct X12SourceConverter::GroupContext {
    std::string gs01;
    std::string gs02;
    std::string gs08;
    X12OutputLayout layout;
    X12EnvelopeReader::Envelope envelope;
};

struct X12SourceConverter::SetUnit {
    std::vector<SetExtent> sets;
    std::shared_ptr<const GroupContext> group;
    std::size_t index = 0;  // units are numbered as they are given
};

// One set as its worker left it: the lines it printed, its document complete but not yet
// named, and its part of the acknowledgment; or that it failed there.
struct X12SourceConverter::SetOutcome {
    CollectingReporter lines;
    std::vector<HeldSave> saves;
    X12GroupAcknowledgment::SetResult result;
    bool failed = false;
};

struct X12SourceConverter::UnitOutcome {
    std::vector<SetOutcome> sets;
};

namespace {

// A unit ends after this many sets, or once its sets reach this many bytes of input.
constexpr std::size_t kSetsPerUnit = 16;
constexpr std::uint64_t kUnitBytes = 256 * 1024;
// A worker reads its sets in pieces of this size.
constexpr std::size_t kWorkerBlock = 64 * 1024;

}  // namespace

// The worker threads with their converters, and the names of the documents saved lately.
// The converters are made on the run's thread, before any unit: each copies the run's
// settings, which that thread changes as it reads on.
class X12SourceConverter::SetWorkers {
public:
    SetWorkers(const X12SourceConverter& run, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            made_.push_back(std::unique_ptr<X12SourceConverter>(new X12SourceConverter(WorkerOf{run})));
        workers_.emplace(
            count, [this](unsigned worker) { return std::move(made_[worker]); },
            [](X12SourceConverter& converter, const SetUnit& unit) { return converter.convertUnit(unit); },
            [] {
                UnitOutcome outcome;
                outcome.sets.emplace_back().failed = true;
                return outcome;
            });
    }

    std::size_t window() const noexcept { return workers_->window(); }
    std::size_t nextUnit() noexcept { return units_++; }
    void give(const SetUnit& unit) { workers_->give(unit); }
    UnitOutcome take() { return workers_->take(); }

    // A worker looked at the file system for the names of its documents (claim) when
    // its unit was given: the documents of every unit a window before it were saved by
    // then, the later ones are remembered here until that holds for them too.
    bool savedLately(const std::string& path) const { return lately_.count(path) > 0; }
    void noteSaved(std::size_t unit, const std::string& path) {
        while (!saved_.empty() && saved_.front().first + window() <= unit) {
            lately_.erase(saved_.front().second);
            saved_.pop_front();
        }
        saved_.emplace_back(unit, path);
        lately_.insert(path);
    }

private:
    // Each taken by its worker when it first works.
    std::vector<std::unique_ptr<X12SourceConverter>> made_;
    std::size_t units_ = 0;
    std::deque<std::pair<std::size_t, std::string>> saved_;
    std::unordered_set<std::string> lately_;
    // Last: its threads end before the converters they use go.
    std::optional<UnitWorkers<X12SourceConverter, SetUnit, UnitOutcome>> workers_;
};

X12SourceConverter::X12SourceConverter(WorkerOf worker)
    : SourceConverter(worker.run.validating(), worker.run.outputDirectory()),
      options_(worker.run.options_),
      layout_(worker.run.layout_) {
    takeEncodingOf(worker.run);
    workForTheRun();
    reader_.openInput(worker.run.reader_.inputName(), kWorkerBlock);
}

X12SourceConverter::~X12SourceConverter() = default;

void X12SourceConverter::run(const std::string& inputPath) {
    openLegacyInput(inputPath);
    // Tolerant reading warns where a departure is first met in a set or between two:
    // that takes the sets in turn.
    if (options_.jobs > 1 && !options_.tolerant && reader_.inputCanSeek())
        workers_ = std::make_unique<SetWorkers>(*this, options_.jobs);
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
    reader_.tolerance().reportTotals(reporter());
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
    X12EnvelopeCheck::count(reporter(), "IEA01", reader_.value(ControlSegment::IEA, 1), "functional groups",
                            groupCount_);
    X12EnvelopeCheck::controlNumber(reporter(), "IEA02", reader_.value(ControlSegment::IEA, 2), "ISA13",
                                    reader_.value(ControlSegment::ISA, 13));
}

void X12SourceConverter::passInterchangeSegments() {
    while (tag() == "ISB" || tag() == "ISE" || tag() == "TA1") {
        // Saving comes before the next read because it works on the text of the current segment.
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
    convertTransactionSets();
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
    const bool countAgrees =
        X12EnvelopeCheck::count(reporter(), "GE01", ge01, "transaction sets", transactionSetCount_);
    const bool numberAgrees = X12EnvelopeCheck::controlNumber(reporter(), "GE02", reader_.value(ControlSegment::GE, 2),
                                                              "GS06", reader_.value(ControlSegment::GS, 6));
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

void X12SourceConverter::convertTransactionSets() {
    while (tag() == "ST") {
        if (workers_ != nullptr) {
            convertSetsOnWorkers();
            if (tag() != "ST") return;
        }
        ++transactionSetCount_;
        convertTransactionSet();
    }
}

void X12SourceConverter::convertSetsOnWorkers() {
    SetWorkers& workers = *workers_;
    const auto group =
        std::make_shared<const GroupContext>(GroupContext{gs01_, gs02_, gs08_, layout_, reader_.envelope()});
    std::deque<SetUnit> given;
    std::optional<SetExtent> inTurn;    // the set to convert in turn
    std::optional<SetExtent> lastRead;  // the set after which the next segment could not be read
    std::uint64_t saved = transactionSetCount_;
    bool scanning = true;
    for (;;) {
        while (scanning && given.size() < workers.window()) {
            SetUnit unit{{}, group, workers.nextUnit()};
            std::uint64_t bytes = 0;
            while (scanning && unit.sets.size() < kSetsPerUnit && bytes < kUnitBytes) {
                SetExtent set;
                if (!scanTransactionSet(set)) {
                    inTurn = set;
                    scanning = false;
                    break;
                }
                set.number = ++transactionSetCount_;
                bytes += set.end - set.offset;
                unit.sets.push_back(set);
                try {
                    readSegment("No GS or GE segment following SE");
                } catch (const Failure&) {
                    lastRead = set;
                    scanning = false;
                    break;
                }
                scanning = tag() == "ST";
            }
            if (unit.sets.empty()) break;
            workers.give(unit);
            given.push_back(std::move(unit));
        }
        if (given.empty()) break;
        UnitOutcome outcome = workers.take();
        const SetUnit unit = std::move(given.front());
        given.pop_front();
        const std::size_t done = commitUnit(unit, outcome);
        saved += done;
        if (done < unit.sets.size()) {
            inTurn = unit.sets[done];
            lastRead.reset();
            // What was given after it is dropped: the run goes on in turn from this set.
            for (; !given.empty(); given.pop_front()) static_cast<void>(workers.take());
            break;
        }
    }
    transactionSetCount_ = saved;
    if (inTurn) {
        returnToSet(*inTurn, saved);
    } else if (lastRead) {
        // The segment after the last set, read again in turn: it fails as it does there.
        if (!reader_.seekInput(lastRead->end, lastRead->nextSegment))
            throw reader_.readFailure(RecordReader::kStreamFailed);
        readSegment("No GS or GE segment following SE");
    }
}

bool X12SourceConverter::scanTransactionSet(SetExtent& set) {
    set.offset = reader_.recordOffset();
    set.firstSegment = reader_.recordNumber();
    try {
        for (;;) {
            if (reader_.readRecord() <= 0) return false;
            if (reader_.segmentIs("SE")) break;
            for (const std::string_view envelope : {"ST", "GE", "GS", "IEA", "ISA"})
                if (reader_.segmentIs(envelope)) return false;
        }
    } catch (const Failure&) {
        return false;
    }
    set.end = reader_.nextRecordOffset();
    set.nextSegment = reader_.recordNumber() + 1;
    return true;
}

void X12SourceConverter::returnToSet(const SetExtent& set, std::uint64_t number) {
    transactionSetCount_ = number;
    if (!reader_.seekInput(set.offset, set.firstSegment)) throw reader_.readFailure(RecordReader::kStreamFailed);
    readSegment(number == 0 ? "ST" : "No GS or GE segment following SE");
}

X12SourceConverter::UnitOutcome X12SourceConverter::convertUnit(const SetUnit& unit) {
    UnitOutcome outcome;
    // Each set's lines are collected where it is: no reallocation moves them.
    outcome.sets.reserve(unit.sets.size());
    const GroupContext& group = *unit.group;
    gs01_ = group.gs01;
    gs02_ = group.gs02;
    gs08_ = group.gs08;
    layout_ = group.layout;
    reader_.takeEnvelope(group.envelope);
    bool positioned = reader_.seekInput(unit.sets.front().offset, unit.sets.front().firstSegment);
    for (const SetExtent& set : unit.sets) {
        SetOutcome& done = outcome.sets.emplace_back();
        reportTo(done.lines);
        done.failed = !positioned;
        if (!done.failed) {
            try {
                readSegment("ST");
                done.failed = reader_.recordOffset() != set.offset;
                if (!done.failed) done.result = convertTransactionSetItself();
                done.saves = takeHeldSaves();
                // The set ends where the scan found its end, with its one document; with
                // -k its ST01 and ST02 can go into the acknowledgment.
                done.failed =
                    done.failed || done.saves.size() != 1 || reader_.nextRecordOffset() != set.end ||
                    (options_.keepGoing && !(isEnvelopeAscii(done.result.st01) && isEnvelopeAscii(done.result.st02)));
            } catch (const Failure&) {
                done.failed = true;
            }
        }
        if (done.failed) {
            discardCurrentDocument();
            static_cast<void>(takeHeldSaves());
            break;
        }
        positioned = true;
    }
    return outcome;
}

std::size_t X12SourceConverter::commitUnit(const SetUnit& unit, UnitOutcome& outcome) {
    SetWorkers& workers = *workers_;
    // The unit's lines go out together, before a failure to save if one comes.
    CollectingReporter lines;
    std::size_t done = 0;
    try {
        for (; done < outcome.sets.size(); ++done) {
            SetOutcome& set = outcome.sets[done];
            if (set.failed || interruption() != 0 || workers.savedLately(set.saves.front().path)) break;
            set.lines.replayTo(lines);
            commitHeldSave(set.saves.front());
            workers.noteSaved(unit.index, set.saves.front().path);
            if (acknowledgment_) acknowledgment_->addSet(set.result);
        }
    } catch (...) {
        lines.replayTo(reporter());
        throw;
    }
    lines.replayTo(reporter());
    return done;
}

void X12SourceConverter::convertTransactionSet() {
    const X12GroupAcknowledgment::SetResult result = convertTransactionSetItself();
    if (acknowledgment_) atSegment(reader_, [&] { acknowledgment_->addSet(result); });
    readSegment("No GS or GE segment following SE");
}

X12GroupAcknowledgment::SetResult X12SourceConverter::convertTransactionSetItself() {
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
        // A failure of the envelope (or any failure without -k) ends the run; on a
        // worker, the set is converted again in turn, where it is rejected if need be.
        if (!options_.keepGoing || stage_ == Stage::Envelope || interruption() != 0 || worksForTheRun()) throw;
        reject(failure, firstSegment, setLocation, result);
        if (!trailerRead) {
            skipToTrailer();
            readTrailer(firstSegment, result);
        }
    }
    return result;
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
    reporter().outLine("    Saving to: " + printableLine(outputPath));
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
    if (!X12EnvelopeCheck::count(reporter(), "SE01", reader_.value(ControlSegment::SE, 1), "segments",
                                 reader_.recordNumber() - firstSegment + 1))
        result.codes.emplace_back("4");
    if (!X12EnvelopeCheck::controlNumber(reporter(), "SE02", reader_.value(ControlSegment::SE, 2), "ST02",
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
    failure.print(reporter());
    reporter().errLine("Rejected - transaction set " + printableText(result.st02) + " of group " +
                       printableText(reader_.value(ControlSegment::GS, 6)));
    reporter().errLine("Location - " + setLocation);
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
