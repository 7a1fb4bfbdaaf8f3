// SPDX-License-Identifier: Apache-2.0
#pragma once
// The legacy-to-XML side of record handling: reads the records of the input one at a
// time, splits the current one into cells (the format's business), converts the cells
// and appends the record to an output document. Each format derives its reader from
// this class and provides getRecordTag, parseRecord and readRecord.
//
// The reader owns its input file from openInput to closeInput (or its destruction).
#include <cstdint>
#include <string>
#include <string_view>

#include "descriptions/RecordHandler.h"
#include "failure/Reporter.h"
#include "io/ByteSource.h"
#include "io/Paths.h"
#include "legacy_to_xml/RecordOrigins.h"
#include "xml/OutputDocument.h"

class RecordReader : public RecordHandler {
public:
    // Results of the record reads besides lengths.
    static constexpr std::int32_t kEndOfInput = -1;
    static constexpr std::int32_t kStreamFailed = -2;
    static constexpr std::int32_t kRecordTooLong = -3;

    RecordReader();
    ~RecordReader() override;

    // The tag of the current record (valid until the next read); fails with the
    // format's message when the record has none.
    [[nodiscard]] virtual std::string_view getRecordTag() = 0;
    // Splits the current record into cells for `recordDescription`; fails with the
    // format's message when it cannot.
    virtual void parseRecord(const DescriptionElement& recordDescription) = 0;
    // Reads the next record: its length (0 or more), kEndOfInput, kStreamFailed, or
    // kRecordTooLong (readFailure then tells the user).
    [[nodiscard]] virtual std::int32_t readRecord() = 0;

    // Appends one record element named by the description's ElementName to `parent`,
    // with one child per non-empty cell, in cell order; the cells are deleted.
    // Failures of the document raise ComError.
    virtual void writeRecordToXML(OutputDocument& document, OutputDocument::NodeId parent,
                                  const DescriptionElement& recordDescription);
    // convertToXML on every cell, first to last; the first failure ends it.
    void convertCellsToXML();

    // Opens the input file in binary mode (it is never created); fails with "Failure in
    // opening input file " and the path. A UTF-8 byte-order mark at its start is taken
    // at once: it tells the encoding and is no part of the data. `blockSize`: the bytes
    // of one read (a worker that reads pieces of the input takes smaller ones).
    void openInput(const std::string& path, std::size_t blockSize = ByteSource::kBlockSize);
    // Reads from `input` instead (tests read from memory).
    void useInput(ByteSource input, std::string name);
    void closeInput() noexcept;
    // Which file the input is (none for an input from memory).
    const FileIdentity& inputIdentity() const noexcept { return inputIdentity_; }
    const std::string& inputName() const noexcept { return inputName_; }
    // True when the input began with a UTF-8 byte-order mark.
    bool startsWithByteOrderMark() const noexcept { return byteOrderMark_; }

    // The next terminated record into the record buffer: its length, or kEndOfInput,
    // kStreamFailed, kRecordTooLong. Bytes of the buffer past the length are zero
    // afterwards.
    [[nodiscard]] std::int32_t readRecordVariableLength();
    // Continues the current record over its terminator (one that lies inside quoted text,
    // say): the terminator's bytes and the next terminated piece are appended to it, under
    // the same limit. Returns the new length, kEndOfInput when nothing follows (the record
    // stays as it was), kStreamFailed or kRecordTooLong.
    [[nodiscard]] std::int32_t continueRecordVariableLength();
    // A terminated read of the input as the record reads report it: its length, or
    // kEndOfInput, kStreamFailed or kRecordTooLong.
    [[nodiscard]] static std::int32_t readStatus(const IoResult<ByteSource::Cut>& cut);
    // The failure a read that gave kStreamFailed or kRecordTooLong stands for: for a
    // record too long the message "Error - Buffer overflow in
    // RecordReader::readRecordVariableLength", for a failed read "Error - Failure in
    // reading input file <path>: <reason>" (or the interruption that cut it short), and
    // the location.
    [[nodiscard]] Failure readFailure(std::int32_t status) const;

    // Where the current record is, for the "Location - " line of a failure that concerns
    // it: "<input>, record <n> at byte offset <o>", then the field whose conversion failed
    // (where the format names fields) and the format's remark on the record.
    std::string location() const;
    // Adds that location to `failure` (when it concerns the current record).
    void locate(Failure& failure) const;
    // The number of the current record (the count of reads since the input was opened or
    // the numbering restarted).
    std::uint64_t recordNumber() const noexcept { return recordNumber_; }
    // The byte offset in the input where the current record begins.
    std::uint64_t recordOffset() const noexcept { return recordOffset_; }
    // Where the next read starts (after the current record and what follows it).
    std::uint64_t nextRecordOffset() const noexcept { return input_.offset(); }
    // Whether the input can be read again from an earlier place (a regular file or a
    // text in memory): what a run on several threads needs of it.
    bool inputCanSeek() const noexcept { return input_.canSeek(); }
    // The next read starts at `offset`, where a record begins, and that record is number
    // `recordNumber`. False, nothing changed, where the input cannot seek.
    [[nodiscard]] bool seekInput(std::uint64_t offset, std::uint64_t recordNumber);

    // Where the reader's warnings go (the console unless the converter says otherwise).
    Reporter& reporter() const noexcept { return *reporter_; }
    void reportTo(Reporter& reporter) noexcept { reporter_ = &reporter; }

    // The records the record elements of the current document were made from; the
    // converter restarts them when it starts a document.
    RecordOrigins& origins() noexcept { return origins_; }
    const RecordOrigins& origins() const noexcept { return origins_; }
    // "<input>, record <n> at byte offset <o>" for a record of the input.
    std::string locationOf(const RecordOrigins::Origin& origin) const;

protected:
    // The record element of the current record, named by the description's ElementName,
    // appended to `parent`, with the record it was made from noted in origins().
    OutputDocument::NodeId appendRecordElement(OutputDocument& document, OutputDocument::NodeId parent,
                                               const DescriptionElement& recordDescription);

    ByteSource& input() noexcept { return input_; }
    std::uint64_t inputOffset() const noexcept { return input_.offset(); }
    // Every read notes where the record begins before it takes its bytes; a signal that
    // asked the run to end ends it here, between two records.
    void startRecord();
    // Counts records from 1 again (a new interchange in the same file); the next record
    // read is number 1, or `next` when given.
    void restartNumbering(std::uint64_t next = 1) noexcept { recordNumber_ = next - 1; }
    // The word the location uses for a record ("segment" for X12).
    virtual std::string_view recordWord() const noexcept { return "record"; }
    // The word the location names a field with ("column", "element"); none where fields
    // are not named.
    virtual std::string_view fieldWord() const noexcept { return {}; }
    // How the location names the field of `cell` when its conversion failed: the field
    // word, the number (and component) and the ElementName ("column 4 (Balance)"), or
    // empty without a field word.
    virtual std::string describeField(const DataCell& cell) const;
    // What the location adds about the current record (empty for nothing).
    virtual std::string recordRemark() const { return {}; }

private:
    Reporter* reporter_;
    ByteSource input_;
    std::string inputName_;
    FileIdentity inputIdentity_;
    std::uint64_t recordNumber_ = 0;
    std::uint64_t recordOffset_ = 0;
    RecordOrigins origins_;
    // The field whose conversion failed in the current record, as the location names it.
    std::string failedField_;
    bool byteOrderMark_ = false;
    // Bytes of the record buffer that may be non-zero since the last read.
    std::int32_t usedExtent_ = kRecordSize;
};
