// SPDX-License-Identifier: Apache-2.0
#include "legacy_to_xml/RecordReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "failure/ComError.h"
#include "failure/ConsoleReporter.h"
#include "failure/Diagnostics.h"
#include "failure/Interruption.h"
#include "text/PrintableText.h"

RecordReader::RecordReader() : reporter_(&ConsoleReporter::standard()) {}
RecordReader::~RecordReader() = default;

void RecordReader::writeRecordToXML(OutputDocument& document, OutputDocument::NodeId parent,
                                    const DescriptionElement& recordDescription) {
    try {
        const OutputDocument::NodeId record = appendRecordElement(document, parent, recordDescription);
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

OutputDocument::NodeId RecordReader::appendRecordElement(OutputDocument& document, OutputDocument::NodeId parent,
                                                         const DescriptionElement& recordDescription) {
    const OutputDocument::NodeId record =
        document.appendElement(parent, recordDescription.text(Attribute::ElementName));
    origins_.add(record, recordNumber_, recordOffset_);
    return record;
}

void RecordReader::convertCellsToXML() {
    for (std::int32_t i = 0; i <= lastCell(); ++i) {
        DataCell& value = *cell(i);
        // XML cannot carry a zero byte; a value cut at one would silently lose the rest.
        // Zero bytes after the text (the padding of a flat field) are blanks like others.
        if (value.zeroCutsText())
            fail("Error - Value of " + std::string(value.fieldDescription().text(Attribute::ElementName)) +
                 " holds a zero byte, which XML cannot carry: " +
                 printableText(std::string_view(value.content(), static_cast<std::size_t>(value.length())), 200));
        try {
            value.convertToXML();
        } catch (Failure&) {
            failedField_ = describeField(value);
            throw;
        }
    }
}

std::string RecordReader::describeField(const DataCell& cell) const {
    if (fieldWord().empty()) return {};
    std::string field(fieldWord());
    field.append(" ").append(std::to_string(cell.getFieldNumber()));
    if (cell.getSubFieldNumber() != 0) field.append(", component ").append(std::to_string(cell.getSubFieldNumber()));
    return field.append(" (").append(printableText(cell.fieldDescription().text(Attribute::ElementName))).append(")");
}

void RecordReader::openInput(const std::string& path, std::size_t blockSize) {
    closeInput();
    if (!input_.open(path, blockSize)) fail("Failure in opening input file " + path);
    inputName_ = path;
    inputIdentity_ = identityOf(path);
    byteOrderMark_ = input_.skipByteOrderMark();
}

void RecordReader::useInput(ByteSource input, std::string name) {
    closeInput();
    input_ = std::move(input);
    inputName_ = std::move(name);
    byteOrderMark_ = input_.skipByteOrderMark();
}

bool RecordReader::seekInput(std::uint64_t offset, std::uint64_t recordNumber) {
    if (!input_.seek(offset)) return false;
    restartNumbering(recordNumber);
    recordOffset_ = offset;
    return true;
}

void RecordReader::closeInput() noexcept {
    input_.close();
    inputIdentity_ = {};
    byteOrderMark_ = false;
    recordNumber_ = 0;
    recordOffset_ = 0;
}

void RecordReader::startRecord() {
    checkInterruption();
    failedField_.clear();
    ++recordNumber_;
    recordOffset_ = input_.offset();
}

std::string RecordReader::location() const {
    // The record in work: the field whose conversion failed, and what the record itself
    // tells of the cause, follow its place.
    std::string where = locationOf({recordNumber_, recordOffset_});
    if (!failedField_.empty()) where += ", " + failedField_;
    const std::string remark = recordRemark();
    if (!remark.empty()) where += "; " + remark;
    return where;
}

std::string RecordReader::locationOf(const RecordOrigins::Origin& origin) const {
    std::string where = printableText(inputName_, inputName_.size());
    where += ", ";
    where += recordWord();
    where += " " + std::to_string(origin.record) + " at byte offset " + std::to_string(origin.offset);
    return where;
}

void RecordReader::locate(Failure& failure) const { failure.locate(location()); }

std::int32_t RecordReader::readStatus(const IoResult<ByteSource::Cut>& cut) {
    if (!cut) return kStreamFailed;
    switch (cut.value().kind) {
        case ByteSource::Cut::Kind::Record: break;
        case ByteSource::Cut::Kind::EndOfInput: return kEndOfInput;
        case ByteSource::Cut::Kind::TooLong: return kRecordTooLong;
    }
    return cut.value().length;
}

std::int32_t RecordReader::readRecordVariableLength() {
    // Only the part of the buffer the last record may have used is cleared: clearing
    // all 16584 bytes for every short record costs more than the read.
    const std::int32_t dirty = std::min(std::max(usedExtent_, recordLength()), kRecordSize);
    if (dirty > 0) std::memset(record(), 0, static_cast<std::size_t>(dirty));
    setRecordLength(0);
    startRecord();
    const std::int32_t result = readStatus(input_.readTerminated(record(), kRecordSize, terminatorBytes()));
    if (result >= 0) {
        setRecordLength(result);
        usedExtent_ = result;
        return result;
    }
    usedExtent_ = result == kEndOfInput ? 0 : kRecordSize;
    return result;
}

std::int32_t RecordReader::continueRecordVariableLength() {
    const char* terminator = terminatorBytes();
    const std::int32_t terminatorLength = terminator[1] != 0 ? 2 : 1;
    const std::int32_t length = recordLength();
    // The buffer past the record is zero, as every read leaves it.
    const std::int32_t start = length + terminatorLength;
    if (start >= kRecordSize) {
        // No room for more: too long, unless nothing follows (or the read failed).
        const IoResult<ByteSource::Byte> next = input_.peekByte();
        if (!next) return kStreamFailed;
        if (!next.value()) return kEndOfInput;
        usedExtent_ = kRecordSize;
        return kRecordTooLong;
    }
    const std::int32_t result =
        readStatus(input_.readTerminated(record() + start, kRecordSize - start, terminatorBytes()));
    if (result == kEndOfInput) return kEndOfInput;
    if (result < 0) {
        usedExtent_ = kRecordSize;
        return result;
    }
    std::memcpy(record() + length, terminator, static_cast<std::size_t>(terminatorLength));
    setRecordLength(start + result);
    usedExtent_ = start + result;
    return start + result;
}

Failure RecordReader::readFailure(std::int32_t status) const {
    Failure failure;
    if (status == kRecordTooLong) {
        failure.err(bufferOverflowMessage("RecordReader::readRecordVariableLength"));
    } else if (interruption() != 0) {
        // The read was cut short by the signal that ends the run.
        try {
            checkInterruption();
        } catch (Failure& interrupted) {
            return interrupted;
        }
    } else {
        failure.err("Error - Failure in reading input file " + inputName_ + ": " + std::strerror(input_.error()));
    }
    locate(failure);
    return failure;
}
