/*
 * Carries the current record from the input to XML: a read fills the record buffer,
 * convertCellsToXML converts the cells, and writeRecordToXML appends them under a new element and
 * empties the cell array for the next record. The record number and offset are kept alongside, so
 * that a failure can name the record it concerns.
 */
#include "source/RecordReader.h"

#include <algorithm>
#include <cstring>

#include "common/ComError.h"
#include "common/Diagnostics.h"
#include "common/PrintableText.h"

RecordReader::RecordReader() = default;
RecordReader::~RecordReader() = default;

void RecordReader::writeRecordToXML(OutputDocument& document, OutputDocument::NodeId parent,
                                    const DescriptionElement& recordDescription) {
    try {
        const OutputDocument::NodeId record =
            document.appendElement(parent, recordDescription.text(Attribute::ElementName));
        for (std::int32_t i = 0; i <= lastCell(); ++i) {
            cell(i)->appendToXML(document, record);
            releaseCell(i);
        }
        clearCells();
    } catch (...) {
        // The record is lost either way; leave the array consistent for the next one.
        clearCells();
        throw;
    }
}

void RecordReader::convertCellsToXML() {
    for (std::int32_t i = 0; i <= lastCell(); ++i) cell(i)->convertToXML();
}

void RecordReader::openInput(const std::string& path) {
    closeInput();
    if (!input_.open(path)) fail("Failure in opening input file " + path);
    inputName_ = path;
}

void RecordReader::useInput(ByteSource input, std::string name) {
    closeInput();
    input_ = std::move(input);
    inputName_ = std::move(name);
}

// Restarts the count for the next input but keeps inputName_, so location() can still name the
// file.
void RecordReader::closeInput() noexcept {
    input_.close();
    recordNumber_ = 0;
    recordOffset_ = 0;
}

void RecordReader::startRecord() noexcept {
    // Must run before the read: the offset is then that of the record's first byte. The number
    // therefore also rises on the call that finds the end.
    ++recordNumber_;
    recordOffset_ = input_.offset();
}

std::string RecordReader::location() const {
    std::string where = printableText(inputName_, inputName_.size());
    where += ", ";
    where += recordWord();
    where += " " + std::to_string(recordNumber_) + " at byte offset " + std::to_string(recordOffset_);
    return where;
}

void RecordReader::locate(Failure& failure) const { failure.locate(location()); }

std::int32_t RecordReader::readRecordVariableLength() {
    // Only the part of the buffer the last record may have used is cleared: clearing
    // all 16584 bytes for every short record costs more than the read.
    const std::int32_t dirty = std::min(std::max(usedExtent_, recordLength()), kRecordSize);
    if (dirty > 0) std::memset(record(), 0, static_cast<std::size_t>(dirty));
    setRecordLength(0);
    startRecord();
    const std::int32_t result = input_.readTerminated(record(), kRecordSize, terminatorBytes());
    if (result >= 0) {
        setRecordLength(result);
        usedExtent_ = result;
        return result;
    }
    // A failed or overlong read may have left bytes anywhere in the buffer, so the next call
    // clears all of it.
    usedExtent_ = result == kEndOfInput ? 0 : kRecordSize;
    return result;
}

// Returns the Failure for the caller to throw; only an overlong record gets a message here, other
// statuses carry just the location.
Failure RecordReader::readFailure(std::int32_t status) const {
    Failure failure;
    if (status == kRecordTooLong) failure.err(bufferOverflowMessage("RecordReader::readRecordVariableLength"));
    locate(failure);
    return failure;
}
