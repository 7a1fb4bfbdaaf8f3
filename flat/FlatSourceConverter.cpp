// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatSourceConverter.h"

#include <string>

#include "failure/Console.h"
#include "failure/Failure.h"
#include "flat/FlatRecordFormat.h"
#include "io/EncodingChoice.h"
#include "legacy_to_xml/PartnerValue.h"
#include "text/Limits.h"
#include "text/PrintableText.h"
#include "text/Utf8.h"

FlatSourceConverter::FlatSourceConverter(bool validate, const std::string& outputDirectory,
                                         const std::string& descriptionPath)
    : SourceConverter(validate, outputDirectory, descriptionPath),
      partnerBreak_(readPartnerBreak()),
      reader_(fileDescription().tree()) {}

FlatSourceConverter::PartnerBreak FlatSourceConverter::readPartnerBreak() const {
    PartnerBreak partnerBreak;
    const auto partnerBreaks = fileDescription().elementsNamed("PartnerBreak");
    // Only a single PartnerBreak element sets a partner break; two or more set none.
    if (partnerBreaks.size() != 1) return partnerBreak;
    const DescriptionElement& element = *partnerBreaks.front();
    try {
        partnerBreak.offset =
            readFlatNumber(element, Attribute::Offset, kMaxPartnerBreakText, 0, RecordHandler::kRecordSize - 1);
        partnerBreak.length =
            readFlatNumber(element, Attribute::Length, kMaxPartnerBreakText, 0, static_cast<long>(limits::kText));
    } catch (Failure& failure) {
        failure.withCode(failure_code::kConstruction);
        throw;
    }
    partnerBreak.present = true;
    return partnerBreak;
}

void FlatSourceConverter::run(const std::string& inputPath) {
    resetCurrentDirectory();
    headerTag_ = fileDescription().grammar().tag();
    openLegacyInput(inputPath);
    convert();
}

void FlatSourceConverter::run(ByteSource input, const std::string& name) {
    resetCurrentDirectory();
    headerTag_ = fileDescription().grammar().tag();
    useLegacyInput(std::move(input), name);
    convert();
}

void FlatSourceConverter::readEncodedSettings() {
    reader_.readFormat(fileDescription().tree());
    headerTag_ = fileDescription().grammar().tag();
}

void FlatSourceConverter::convert() {
    writeOutLine("Creating document...");
    const auto endsTheRun = [](std::int32_t status) {
        return status == RecordReader::kStreamFailed || status == RecordReader::kRecordTooLong;
    };
    std::int32_t recordStatus = reader_.readRecord();
    if (endsTheRun(recordStatus)) throw reader_.readFailure(recordStatus);
    checkHeaderTag();
    while (recordStatus >= 0) {
        if (partnerBreak_.present) checkPartnerBreak();
        OutputDocument& document = createOutputDocument();
        nextOutputFileName(true);
        startSaving(document, outputPath());
        writeOutLine(printableLine(outputPath()));
        buildGroup(document, OutputDocument::kDocumentNode, fileDescription().grammar(), recordStatus);
        if (endsTheRun(recordStatus)) throw reader_.readFailure(recordStatus);
        // A record that did not fit into the document must start the next one.
        if (recordStatus >= 0) checkHeaderTag();
        saveCurrentDocument();
    }
    finishRun();
}

void FlatSourceConverter::checkHeaderTag() {
    try {
        const std::string_view found = reader_.getRecordTag();
        if (found == headerTag_) return;
        std::string line(found);
        line.append(" record tag is unknown, not in the specified sequence, or not the specified header record tag of ")
            .append(headerTag_);
        Failure failure(std::move(line));
        // Tags beyond ASCII differ when the input is read in another encoding than its own.
        if (utf8::asciiRun(found, 0) < found.size() || utf8::asciiRun(headerTag_, 0) < headerTag_.size()) {
            failure.note("a tag holds characters beyond ASCII");
            failure.note(EncodingChoice::valueNote(EncodingChoice::Direction::Reading));
        }
        throw failure;
    } catch (Failure& failure) {
        reader_.locate(failure);
        throw;
    }
}

void FlatSourceConverter::checkPartnerBreak() {
    char value[FlatRecordReader::kExtractBufferSize];
    std::size_t length = 0;
    try {
        length = reader_.extractField(partnerBreak_.offset, partnerBreak_.length, value);
        const std::string_view partner(value, length);
        if (partner == previousPartnerValue()) return;
        if (!isSafePartnerValue(partner)) failUnsafePartnerValue(partner);
    } catch (Failure& failure) {
        reader_.locate(failure);
        throw;
    }
    setPreviousPartnerValue(std::string_view(value, length));
    enterPartnerDirectory(previousPartnerValue());
}
