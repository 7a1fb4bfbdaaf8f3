// SPDX-License-Identifier: Apache-2.0
#pragma once
// The converter of the flat-file-to-XML program: cuts the flat file into documents,
// each beginning with a header record that carries the grammar's TagValue, builds each
// document from the grammar and saves it, in a directory per trading partner when the
// description sets a partner break.
#include <cstdint>
#include <memory>
#include <string>

#include "flat/FlatRecordReader.h"
#include "legacy_to_xml/SourceConverter.h"

class FlatSourceConverter : public SourceConverter {
public:
    // PartnerBreak Offset and Length hold at most this many characters.
    static constexpr std::size_t kMaxPartnerBreakText = 15;

    // Loads the description, reads the partner break and creates the flat record
    // reader; a failure is thrown.
    FlatSourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionPath);
    ~FlatSourceConverter() override;

    // -jN: the documents of a run are converted on this many threads and saved and
    // reported in their order (see convertDocumentsOnWorkers); 1 converts them in turn.
    void useJobs(unsigned jobs) noexcept { jobs_ = jobs; }

    void run(const std::string& inputPath) override;
    // Converts what `input` holds instead of a file (tests read from memory).
    void run(ByteSource input, const std::string& name);

protected:
    RecordReader& recordReader() noexcept override { return reader_; }
    void readEncodedSettings() override;

private:
    class DocumentWorkers;
    struct DocumentUnit;
    struct DocumentOutcome;

    // A worker's converter: the run's description loaded again, in the run's encoding.
    struct WorkerOf {
        const FlatSourceConverter& run;
    };
    explicit FlatSourceConverter(WorkerOf worker);

    struct PartnerBreak {
        bool present = false;
        std::int32_t offset = 0;
        std::int32_t length = 0;
    };
    PartnerBreak readPartnerBreak() const;
    void convert();
    // One document from its header record (the current record) to the record that does
    // not fit into it, which must be the next header; the document is saved.
    void convertDocument(std::int32_t& recordStatus);
    // -jN. From the current header on, the run's thread reads on to each next header (the
    // records' tags only), gives each document to a worker, which converts it and holds
    // it complete, and takes their results in order: the partner's directory entered, the
    // document named, its lines printed and it saved. A document that failed on its
    // worker, and every one after a signal, is converted in turn from its header. Returns
    // with the end of the input in `recordStatus`, or with the header of the document to
    // convert in turn read.
    void convertDocumentsOnWorkers(std::int32_t& recordStatus);
    DocumentOutcome convertUnit(const DocumentUnit& unit);
    // Enters, names, reports and saves a document a worker converted; false, doing
    // nothing, when it is to be converted in turn.
    [[nodiscard]] bool commitUnit(DocumentOutcome& outcome);
    // The tag of the current record equals the header tag; fails with the message else.
    void checkHeaderTag();
    // Takes the partner value from the header record and changes directory when it changed.
    void checkPartnerBreak();

    // In this order: the partner break is read before the record format.
    PartnerBreak partnerBreak_;
    FlatRecordReader reader_;
    std::string headerTag_;
    unsigned jobs_ = 1;
    // Made by a run with -jN; last, so that its threads end first.
    std::unique_ptr<DocumentWorkers> workers_;
};
