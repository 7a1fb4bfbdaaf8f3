#include "source/RecordReader.h"

#include <algorithm>
#include <cstring>

#include "common/ComError.h"
#include "common/Diagnostics.h"

RecordReader::RecordReader(XmlDocument fileDescription, std::size_t bufferSize)
    : RecordHandler(std::move(fileDescription)), inputBuffer_(bufferSize) {}

std::int32_t RecordReader::getRecordTag(char*) { return 1; }

std::int32_t RecordReader::parseRecord(XmlNode) { return 1; }

std::int32_t RecordReader::readRecord() { return 1; }

void RecordReader::writeRecordToXML(OutputDocument::NodeId parent, XmlNode recordDescription) {
    if (document_ == nullptr)
        throw ComError(status::kInvalidPointer, kXmlLayerSource, "No output document is attached to the record reader");
    RecordHandler::writeRecordToXML(parent, recordDescription, *document_);
}

void RecordReader::setInputStream(std::FILE* input) noexcept {
    input_ = input;
    inputBuffer_.attach(input);
}

int RecordReader::nextByte() { return inputBuffer_.nextByte(); }

std::int32_t RecordReader::readRecordVariableLength() {
    // Only the part of the buffer the last record (of any reader) may have used is
    // cleared: clearing all 16584 bytes for every short record costs more than the read.
    std::int32_t dirty = std::min(std::max(usedExtent_, recordLength_), kRecordSize);
    if (dirty > 0) std::memset(record_.data(), 0, static_cast<std::size_t>(dirty));
    recordLength_ = 0;
    std::int32_t result = inputBuffer_.readTerminated(record_.data(), kRecordSize, recordTerminator_);
    if (result >= 0) {
        recordLength_ = result;
        usedExtent_ = result;
        return result;
    }
    usedExtent_ = result == kEndOfInput ? 0 : kRecordSize;
    if (result == kRecordTooLong) reportBufferOverflow("RecordReader::readRecordVariableLength");
    return result;
}

std::int32_t RecordReader::convertCellsToXML() {
    for (std::int32_t i = 0; i <= lastCell_; ++i) {
        std::int32_t status = cells_[static_cast<std::size_t>(i)]->convertToXML();
        if (status != 0) return status;
    }
    return 0;
}
