// SPDX-License-Identifier: Apache-2.0
#pragma once
// Converts X12 interchanges into one XML document per transaction set, and writes a 997
// acknowledgment document for every functional group that is not itself one of
// acknowledgments. Where the files go is X12OutputLayout's; the description of a
// transaction set is loaded again only when the next transaction set needs another one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/ByteSource.h"
#include "legacy_to_xml/SourceConverter.h"
#include "x12/X12EnvelopeReader.h"
#include "x12/X12GroupAcknowledgment.h"
#include "x12/X12OutputLayout.h"

// What a run does besides converting.
struct X12Options {
    // -t: reads what senders write besides the standard (X12Tolerance), with a warning.
    bool tolerant = false;
    // -k: a transaction set that fails is rejected, and the run goes on with the next.
    bool keepGoing = false;
    // -999: the acknowledgments are 999s instead of 997s.
    bool acknowledgment999 = false;
    // -jN: the transaction sets of a group are converted on this many threads and saved
    // and reported in their order (see convertSetsOnWorkers); 1 converts them in turn.
    unsigned jobs = 1;
};

class X12SourceConverter : public SourceConverter {
public:
    static constexpr std::size_t kMaxDescriptionDirectory = X12OutputLayout::kMaxDescriptionDirectory;
    static constexpr std::size_t kMaxGS01 = 19;
    static constexpr std::size_t kMaxGS02 = 31;
    static constexpr std::size_t kMaxGS08 = 31;
    static constexpr std::size_t kMaxGE01 = 7;
    static constexpr std::size_t kMaxST01 = 7;
    static constexpr std::size_t kMaxST02 = 11;

    // Creates the acknowledgment directory, which must not exist yet; fails with
    // "Failure in creating directory " and its path (a construction failure).
    X12SourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionDirectory,
                       X12Options options = {});
    ~X12SourceConverter() override;

    // Converts every interchange of the file, in order.
    void run(const std::string& inputPath) override;
    // The same for an input from memory (tests).
    void run(ByteSource input, const std::string& name);
    // The transaction sets rejected so far (only with keepGoing).
    std::uint64_t rejectedTransactionSets() const noexcept { return rejected_; }

private:
    class SetWorkers;
    struct SetExtent;
    struct SetUnit;
    struct SetOutcome;
    struct UnitOutcome;
    struct GroupContext;

    // The converter of a worker thread: the settings of the run's converter `run`, no
    // directory made, and every save held for the run's thread (holdSaves).
    struct WorkerOf {
        const X12SourceConverter& run;
    };
    explicit X12SourceConverter(WorkerOf worker);

    RecordReader& recordReader() noexcept override { return reader_; }

    void convertInput();
    void convertInterchange();
    void convertGroup();
    // The transaction sets of the group, from the current ST on: on the workers where
    // there are any, one after the other where a set has to be converted in turn.
    void convertTransactionSets();
    void convertTransactionSet();
    // A transaction set from its ST (read) to its SE, saved; what its acknowledgment is
    // to say of it.
    X12GroupAcknowledgment::SetResult convertTransactionSetItself();

    // -jN. The run's thread reads on from the current ST to each set's SE (a scan of its
    // segments, nothing parsed), gives the workers a few sets at a time, and takes their
    // results in order: the lines each set printed there, then its document saved, and
    // its part of the acknowledgment. A set that failed on its worker (or one whose
    // document's name an earlier set took, or any set after a signal) is converted
    // again in turn, from its ST: the run then goes on exactly as a run on one thread.
    // Returns with the reader at the segment after the group's last set, or at the ST of
    // the set to convert in turn.
    void convertSetsOnWorkers();
    // With the ST read: reads the segments up to the set's SE and the segment after it,
    // noting where the set lies. False, the reader anywhere, for a set the scan does not
    // take (one without SE before an envelope segment, an empty or unreadable segment, a
    // failure while reading): it is converted in turn.
    [[nodiscard]] bool scanTransactionSet(SetExtent& set);
    // Seeks back to the ST of `set` (number `number`) and reads it again.
    void returnToSet(const SetExtent& set, std::uint64_t number);
    // A worker converts the sets of `unit`, up to the first that fails.
    UnitOutcome convertUnit(const SetUnit& unit);
    // Saves and reports the sets of `outcome` in turn; how many, the first one left
    // being the one to convert in turn.
    std::size_t commitUnit(const SetUnit& unit, UnitOutcome& outcome);
    // Passes over the interchange-level segments that may stand before the first group
    // (ISB, ISE, TA1), saving each TA1 as a document of its own.
    void passInterchangeSegments();
    void saveInterchangeAcknowledgment();
    // Starts the current group's acknowledgment document.
    void startAcknowledgment();
    // Everything of a transaction set from its ST to its saved document; `trailerRead`
    // once the SE has been read.
    void convertTransactionSetBody(std::uint64_t firstSegment, X12GroupAcknowledgment::SetResult& result,
                                   bool& trailerRead);
    // The SE: parsed, reported and checked; a count that differs is noted in `result`.
    void readTrailer(std::uint64_t firstSegment, X12GroupAcknowledgment::SetResult& result);
    // -k: a transaction set that failed in `stage_` is rejected: its document is dropped,
    // its failure printed with the "Rejected - " line, and `result` says why.
    void reject(const Failure& failure, std::uint64_t firstSegment, const std::string& setLocation,
                X12GroupAcknowledgment::SetResult& result);
    // -k: reads on to the SE of a rejected transaction set.
    void skipToTrailer();
    // Loads the description for the current transaction set, unless it is loaded.
    void useDescription();

    // Reads the next segment and takes its tag; when there is none, fails with the
    // missing-segment message naming `missing` (on standard output when `onOutput`).
    void readSegment(std::string_view missing, bool onOutput = false);
    // The same for a segment already read with `status` from the reader.
    void takeSegment(std::int32_t status, std::string_view missing, bool onOutput);
    // Fails with the missing-segment message naming `missing` (on standard output when
    // `onOutput`), for the segment read with `status`. Its "Location - " line says what
    // stands where the segment was expected: the segment found, an empty segment, or the
    // end of the input.
    [[noreturn]] void failMissing(std::string_view missing, std::int32_t status, bool onOutput = false) const;
    // The tag of the current segment.
    std::string_view tag() const noexcept { return tag_; }

    X12Options options_;
    X12EnvelopeReader reader_;
    X12OutputLayout layout_;
    std::string currentDescriptionPath_;
    std::string gs01_;
    std::string gs02_;
    std::string gs08_;
    std::string tag_;
    std::uint64_t transactionSetCount_ = 0;
    std::uint64_t groupCount_ = 0;
    std::uint64_t rejected_ = 0;
    // What the transaction set in work is doing, which says what a failure means under
    // -k: one of the envelope (the run ends), or of the set itself (the set is rejected).
    enum class Stage : std::uint8_t { Envelope, Description, Output, Segments, Validation };
    Stage stage_ = Stage::Envelope;
    // The current group's acknowledgment, from its start under -k, else from its end.
    std::optional<X12GroupAcknowledgment> acknowledgment_;
    std::string acknowledgmentPath_;
    // Made on the first group of a run with -jN; last, so that its threads end first.
    std::unique_ptr<SetWorkers> workers_;
};
