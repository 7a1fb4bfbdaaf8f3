// SPDX-License-Identifier: Apache-2.0
#pragma once
// Caddow's converter: every CSV record becomes one record element below the root of the
// current document; a change in the document-break column starts a new document, and a
// change in the partner-break column a new partner directory.
#include <cstdint>
#include <memory>
#include <string>

#include "csv/CSVRecordReader.h"
#include "legacy_to_xml/SourceConverter.h"

class CSVSourceConverter : public SourceConverter {
public:
    static constexpr std::size_t kMaxBreakColumnText = 15;

    // Loads the description and reads the break columns and the CSV settings; a failure
    // is thrown for unusable values (ComError when one is missing).
    CSVSourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionPath);
    ~CSVSourceConverter() override;

    // -jN: with a document-break column, the documents are converted on this many
    // threads and saved and reported in their order (see convertRecordsOnWorkers); 1
    // converts them in turn.
    void useJobs(unsigned jobs) noexcept { jobs_ = jobs; }

    void run(const std::string& inputPath) override;
    // Converts what `input` holds instead of a file (tests read from memory).
    void run(ByteSource input, const std::string& name);

    // True when the partner value of the current record differs from the previous one
    // (stored then); never with either break column 0.
    [[nodiscard]] bool checkPartnerBreak();
    // True when the document-break value differs from the previous one.
    [[nodiscard]] bool checkDocumentBreak();

    std::int32_t documentBreakColumn() const noexcept { return documentBreakColumn_; }
    std::int32_t partnerBreakColumn() const noexcept { return partnerBreakColumn_; }
    CSVRecordReader& reader() noexcept { return reader_; }

protected:
    RecordReader& recordReader() noexcept override { return reader_; }
    // ", column <n>" for a field of the row description.
    std::string fieldPlace(std::string_view elementName) const override;
    void readEncodedSettings() override;

private:
    class DocumentWorkers;
    struct RecordUnit;
    struct UnitOutcome;

    // A worker's converter: the run's description loaded again, in the run's encoding.
    struct WorkerOf {
        const CSVSourceConverter& run;
    };
    explicit CSVSourceConverter(WorkerOf worker);

    std::int32_t readBreakColumn(const char* name) const;
    // Starts the next document with its root element, name and progress line.
    OutputDocument& startDocument();
    // The first RowDescription below the grammar (ComError when there is none).
    const DescriptionElement& rowDescription() const;
    void convert(const DescriptionElement& row);
    // The current record: split, converted, its breaks taken, and written to the current
    // document (a new one at a document break).
    void convertRecord(const DescriptionElement& row);
    // -jN. From the current record on, the run's thread cuts the input where the
    // document-break column changes as it stands in the records (same bytes, same value;
    // the values may still agree once converted), gives each stretch to a worker, which
    // converts it into a document in memory, and takes their results in order: when the
    // stretch's first record does break the document, as it would in turn, the partner's
    // directory is entered, the document before it saved, and this one named, reported
    // and made the current one. A stretch that failed on its worker, or does not begin a
    // document, or any one after a signal, is converted in turn: the reader is left at
    // its first record and `inTurnUntil` at the offset where it ends. `length` is the
    // end of the input once everything was converted here.
    void convertRecordsOnWorkers(std::int32_t& length, std::uint64_t& inTurnUntil);
    UnitOutcome convertUnit(const RecordUnit& unit, const DescriptionElement& row);
    // Takes a worker's document as the run would have made it; false, doing nothing,
    // when the stretch is to be converted in turn.
    [[nodiscard]] bool commitUnit(UnitOutcome& outcome);

    // In this order: the break columns are read before the CSV settings.
    std::int32_t documentBreakColumn_;
    std::int32_t partnerBreakColumn_;
    CSVRecordReader reader_;
    std::string previousDocumentBreakValue_;
    OutputDocument::NodeId root_ = OutputDocument::kDocumentNode;
    unsigned jobs_ = 1;
    // Made by a run with -jN; last, so that its threads end first.
    std::unique_ptr<DocumentWorkers> workers_;
};
