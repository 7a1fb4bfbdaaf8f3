// SPDX-License-Identifier: Apache-2.0
#pragma once
// Converts X12 interchanges into one XML document per transaction set, and writes a 997
// acknowledgment document for every functional group that is not itself one of
// acknowledgments.
//
// Output layout below the output directory OUT:
//   OUT/FA_Out/                       acknowledgments (GS02-GS01.xml) and TA1 documents
//   OUT/<GS02><GS01>/                 the documents of one functional group, each named
//                                     by its root element and ST02
// A further group of the same GS02 and GS01 in the run goes into <GS02><GS01>.2/ (and
// FA_Out/GS02-GS01.2.xml), the next into .3, and so on.
//
// The File Description Document of a transaction set is the file named by the
// description directory (a plain prefix), GS02, GS01, ST01 and GS08; it is loaded again
// only when the next transaction set needs another one.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/ByteSource.h"
#include "source/SourceConverter.h"
#include "x12/X12EnvelopeReader.h"

class X12SourceConverter : public SourceConverter {
public:
    static constexpr std::size_t kMaxDescriptionDirectory = 127;
    static constexpr std::size_t kMaxGS01 = 19;
    static constexpr std::size_t kMaxGS02 = 31;
    static constexpr std::size_t kMaxGS08 = 31;
    static constexpr std::size_t kMaxGE01 = 7;
    static constexpr std::size_t kMaxST01 = 7;
    static constexpr std::size_t kMaxST02 = 11;

    // Creates the acknowledgment directory, which must not exist yet; fails with
    // "Failure in creating directory " and its path (a construction failure). The
    // description directory is a prefix of the descriptions' names; one that names an
    // existing directory gets its separator when it has none.
    X12SourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionDirectory);

    // Converts every interchange of the file, in order.
    void run(const std::string& inputPath) override;
    // The same for an input from memory (tests).
    void run(ByteSource input, const std::string& name);

private:
    RecordReader& recordReader() noexcept override { return reader_; }

    void convertInput();
    void convertInterchange();
    void convertGroup();
    void convertTransactionSet();
    // Passes over the interchange-level segments that may stand before the first group
    // (ISB, ISE, TA1), saving each TA1 as a document of its own.
    void passInterchangeSegments();
    void saveInterchangeAcknowledgment();
    void writeAcknowledgment();
    // Loads the description for the current transaction set, unless it is loaded.
    void useDescription();

    // Reads the next segment and takes its tag; when there is none, fails with the
    // missing-segment message naming `missing` (on standard output when `onOutput`).
    void readSegment(std::string_view missing, bool onOutput = false);
    // The same for a segment already read with `status` from the reader.
    void takeSegment(std::int32_t status, std::string_view missing, bool onOutput);
    // The tag of the current segment.
    std::string_view tag() const noexcept { return tag_; }
    // A control value that becomes part of a file name: checked for its length and for
    // what a file name cannot hold.
    std::string_view nameValue(std::string_view label, std::string_view value, std::size_t maxLength) const;
    // Fails when this run has written `path` before.
    void claimOutput(const std::string& path) const;
    // Compares an envelope count or control number with what the interchange holds, and
    // warns when they differ.
    void checkEnvelope(std::string_view label, std::string_view stated, std::string_view expectedLabel,
                       std::string_view expected) const;
    void checkCount(std::string_view label, std::string_view stated, std::string_view what,
                    std::uint64_t counted) const;

    X12EnvelopeReader reader_;
    std::string descriptionDirectory_;
    std::string acknowledgmentDirectory_;
    std::string groupDirectory_;
    // ".2", ".3", ... for a further group of a name met before in this run.
    std::string groupSuffix_;
    std::string currentDescriptionPath_;
    std::string gs01_;
    std::string gs02_;
    std::string gs08_;
    std::string tag_;
    std::uint64_t transactionSetCount_ = 0;
    std::uint64_t groupCount_ = 0;
    // The groups of each directory name met in this run.
    std::unordered_map<std::string, std::uint32_t> groupNames_;
};
