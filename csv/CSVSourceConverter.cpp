#include "csv/CSVSourceConverter.h"

#include <string_view>

#include "common/Console.h"
#include "common/FailureCode.h"
#include "common/Numbers.h"

CSVSourceConverter::CSVSourceConverter(bool validate, const std::string& outputDirectory,
                                       const std::string& descriptionPath, std::size_t inputBufferSize)
    : SourceConverter(validate, outputDirectory) {
    loadDescription(descriptionPath);
    documentBreakColumn_ = readBreakColumn("DocumentBreakColumn");
    partnerBreakColumn_ = readBreakColumn("PartnerBreakColumn");
    previousDocumentBreakValue_.clear();
    previousPartnerValue_.clear();
    auto reader = std::make_unique<CSVRecordReader>(fileDescription_.document(), inputBufferSize);
    reader_ = reader.get();
    recordReader_ = std::move(reader);
}

std::int32_t CSVSourceConverter::readBreakColumn(const char* name) {
    std::string_view text = fileDescription_.setting(name).required(name).attributeText("value");
    if (text.size() > kMaxBreakColumnText) {
        writeErrLine(std::string("Error - ") + name + " value longer than " + std::to_string(kMaxBreakColumnText) +
                     " characters: " + std::string(text.substr(0, 40)));
        raiseFailure(4);
    }
    long column = decimalValue(text);
    if (column < 0) {
        writeErrLine(std::string("Error - ") + name + " value is not a column number: " + std::string(text));
        raiseFailure(4);
    }
    return static_cast<std::int32_t>(column);
}

std::int32_t CSVSourceConverter::checkPartnerBreak(bool& changed) {
    changed = false;
    // Partner directories work only together with document breaks.
    if (partnerBreakColumn_ == 0 || documentBreakColumn_ == 0) return 0;
    std::int32_t length = 0;
    if (reader_->getFieldByNumber(partnerBreakColumn_, field_, length) != 0) return 1;
    std::string_view value(field_, static_cast<std::size_t>(length));
    if (value != previousPartnerValue_) {
        previousPartnerValue_.assign(value);
        changed = true;
    }
    return 0;
}

std::int32_t CSVSourceConverter::checkDocumentBreak(bool& changed) {
    changed = false;
    if (documentBreakColumn_ == 0) return 0;
    std::int32_t length = 0;
    if (reader_->getFieldByNumber(documentBreakColumn_, field_, length) != 0) return 1;
    std::string_view value(field_, static_cast<std::size_t>(length));
    if (value != previousDocumentBreakValue_) {
        previousDocumentBreakValue_.assign(value);
        changed = true;
    }
    return 0;
}

std::int32_t CSVSourceConverter::startDocument() {
    if (createOutputDocument() != 0) return 1;
    root_ = currentDocument_->appendElement(OutputDocument::kDocumentNode, fileDescription_.rootElementName());
    addSchemaLocation(root_);
    if (nextOutputFileName(documentBreakColumn_ != 0) != 0) return 1;
    writeOutLine(outputPath_);
    reader_->setDocument(currentDocument_.get());
    return 0;
}

std::int32_t CSVSourceConverter::run(const std::string& inputPath) {
    XmlNode rowDescription =
        fileDescription_.grammar().required("Grammar").firstElementByTagName("RowDescription").required("RowDescription");
    if (openInput(inputPath) != 0) return 1;
    writeOutLine("Creating document...");

    std::int32_t length = reader_->readRecordVariableLength();
    while (length >= 0) {
        if (reader_->parseRecord(rowDescription) != 0) return 1;
        if (reader_->convertCellsToXML() != 0) return 1;

        bool partnerChanged = false;
        if (checkPartnerBreak(partnerChanged) != 0) return 1;
        if (partnerChanged && enterPartnerDirectory(previousPartnerValue_) != 0) return 1;

        bool documentChanged = false;
        if (checkDocumentBreak(documentChanged) != 0) return 1;
        if (documentChanged && currentDocument_ && saveCurrentDocument() != 0) return 1;
        if (documentChanged || !currentDocument_) {
            if (startDocument() != 0) return 1;
        }
        reader_->writeRecordToXML(root_, rowDescription);
        length = reader_->readRecordVariableLength();
    }
    // Only the end of the input is a normal end; a failed read or an over-long
    // record ends the run without saving the open document.
    if (length != RecordReader::kEndOfInput) return 1;
    return finishRun();
}
