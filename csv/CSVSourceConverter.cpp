// SPDX-License-Identifier: Apache-2.0
#include "csv/CSVSourceConverter.h"

#include <string_view>

#include "failure/Console.h"
#include "failure/Failure.h"
#include "legacy_to_xml/PartnerValue.h"
#include "text/PrintableText.h"

CSVSourceConverter::CSVSourceConverter(bool validate, const std::string& outputDirectory,
                                       const std::string& descriptionPath)
    : SourceConverter(validate, outputDirectory, descriptionPath),
      documentBreakColumn_(readBreakColumn("DocumentBreakColumn")),
      partnerBreakColumn_(readBreakColumn("PartnerBreakColumn")),
      reader_(fileDescription().tree()) {}

std::int32_t CSVSourceConverter::readBreakColumn(const char* name) const {
    const std::string_view text = fileDescription().tree().requiredSetting(name).text(Attribute::Value);
    if (text.size() > kMaxBreakColumnText)
        throw Failure(std::string("Error - ") + name + " value longer than " + std::to_string(kMaxBreakColumnText) +
                          " characters: " + std::string(text.substr(0, 40)),
                      failure_code::kConstruction);
    const long column = fileDescription().setting(name)->numberOf(Attribute::Value);
    if (column < 0)
        throw Failure(std::string("Error - ") + name + " value is not a column number: " + std::string(text),
                      failure_code::kConstruction);
    return static_cast<std::int32_t>(column);
}

void CSVSourceConverter::readEncodedSettings() { reader_.readSettings(fileDescription().tree()); }

bool CSVSourceConverter::checkPartnerBreak() {
    // Partner directories work only together with document breaks.
    if (partnerBreakColumn_ == 0 || documentBreakColumn_ == 0) return false;
    const std::string_view value = reader_.getFieldByNumber(partnerBreakColumn_);
    if (value == previousPartnerValue()) return false;
    setPreviousPartnerValue(value);
    return true;
}

bool CSVSourceConverter::checkDocumentBreak() {
    if (documentBreakColumn_ == 0) return false;
    const std::string_view value = reader_.getFieldByNumber(documentBreakColumn_);
    if (value == previousDocumentBreakValue_) return false;
    previousDocumentBreakValue_.assign(value);
    return true;
}

OutputDocument& CSVSourceConverter::startDocument() {
    OutputDocument& document = createOutputDocument();
    root_ = document.appendElement(OutputDocument::kDocumentNode, fileDescription().rootElementName());
    addSchemaLocation(document, root_);
    nextOutputFileName(documentBreakColumn_ != 0);
    startSaving(document, outputPath());
    writeOutLine(printableLine(outputPath()));
    return document;
}

std::string CSVSourceConverter::fieldPlace(std::string_view elementName) const {
    for (const DescriptionElement* column : rowDescription().descendants(FieldList::Columns))
        if (column->attribute(Attribute::ElementName) == elementName && column->has(Attribute::FieldNumber))
            return ", column " + std::to_string(column->numberOf(Attribute::FieldNumber));
    return {};
}

const DescriptionElement& CSVSourceConverter::rowDescription() const {
    const DescriptionElement& grammar = fileDescription().grammar();
    return requiredIn(grammar.firstDescendant("RowDescription"), "RowDescription", &grammar);
}

void CSVSourceConverter::run(const std::string& inputPath) {
    const DescriptionElement& row = rowDescription();
    openLegacyInput(inputPath);
    convert(row);
}

void CSVSourceConverter::run(ByteSource input, const std::string& name) {
    const DescriptionElement& row = rowDescription();
    useLegacyInput(std::move(input), name);
    convert(row);
}

void CSVSourceConverter::convert(const DescriptionElement& row) {
    writeOutLine("Creating document...");
    std::int32_t length = reader_.readRecord();
    // Header lines name the columns; they hold no data and are not checked.
    for (long skipped = 0; skipped < reader_.headerRecords() && length >= 0; ++skipped) {
        try {
            reader_.checkQuotesClosed();
        } catch (Failure& failure) {
            reader_.locate(failure);
            throw;
        }
        length = reader_.readRecord();
    }
    while (length >= 0) {
        bool partnerChanged = false;
        bool documentChanged = false;
        // What the record itself holds is checked first; a failure there names the record.
        try {
            reader_.parseRecord(row);
            reader_.convertCellsToXML();
            partnerChanged = checkPartnerBreak();
            if (partnerChanged && !isSafePartnerValue(previousPartnerValue()))
                failUnsafePartnerValue(previousPartnerValue());
            documentChanged = checkDocumentBreak();
        } catch (Failure& failure) {
            reader_.locate(failure);
            throw;
        }
        if (partnerChanged) enterPartnerDirectory(previousPartnerValue());
        OutputDocument* document = currentDocument();
        if (documentChanged && document != nullptr) saveCurrentDocument();
        if (documentChanged || document == nullptr) document = &startDocument();
        try {
            reader_.writeRecordToXML(*document, root_, row);
        } catch (Failure& failure) {
            reader_.locate(failure);
            throw;
        }
        length = reader_.readRecord();
    }
    // Only the end of the input is a normal end; a failed read or an over-long record
    // ends the run without saving the open document.
    if (length != RecordReader::kEndOfInput) throw reader_.readFailure(length);
    finishRun();
}
