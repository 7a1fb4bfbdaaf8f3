#pragma once
// The legacy-to-XML side of record handling: reads the records of the input one at
// a time (through a large buffer) and turns their cells into XML elements.
#include <cstdint>
#include <cstdio>
#include <string>

#include "description/RecordHandler.h"
#include "source/InputBuffer.h"

class RecordReader : public RecordHandler {
public:
    static constexpr std::int32_t kEndOfInput = -1;
    static constexpr std::int32_t kStreamFailed = -2;
    static constexpr std::int32_t kRecordTooLong = -3;

    // `bufferSize` is the input block size; only tests pass a smaller one.
    explicit RecordReader(XmlDocument fileDescription, std::size_t bufferSize = InputBuffer::kDefaultSize);

    // Tag of the current record into a 1024-byte field; 1 when the format has none.
    [[nodiscard]] virtual std::int32_t getRecordTag(char* tag);
    // Splits the current record into cells for `recordDescription`; 1 by default.
    [[nodiscard]] virtual std::int32_t parseRecord(XmlNode recordDescription);
    // Reads the next record; results as readRecordVariableLength. 1 by default.
    [[nodiscard]] virtual std::int32_t readRecord();

    using RecordHandler::writeRecordToXML;
    // Appends the current record to `parent` of the current output document
    // (ComError 0x80004003 when no document is set).
    void writeRecordToXML(OutputDocument::NodeId parent, XmlNode recordDescription);

    // The input file, opened and closed by the run (not owned).
    void setInputStream(std::FILE* input) noexcept;
    // The current output document (not owned), set for each new document.
    void setDocument(OutputDocument* document) noexcept { document_ = document; }
    OutputDocument* document() const noexcept { return document_; }

    // Next terminated record into the record buffer: its length, or kEndOfInput,
    // kStreamFailed, kRecordTooLong (after the overflow message). Bytes of the
    // buffer past the length are zero afterwards.
    [[nodiscard]] std::int32_t readRecordVariableLength();
    // convertToXML on every cell, first to last; the first failure is returned.
    [[nodiscard]] std::int32_t convertCellsToXML();

    const char* recordData() const noexcept { return record_.data(); }
    std::int32_t recordLength() const noexcept { return recordLength_; }

protected:
    // Buffered byte input: returns the next byte, or -1 at the end, -2 on a failure.
    int nextByte();

    std::FILE* input_ = nullptr;
    OutputDocument* document_ = nullptr;

private:
    InputBuffer inputBuffer_;
    // Bytes of record_ that may be non-zero since the last read.
    std::int32_t usedExtent_ = kRecordSize;
};
