#include "flat/FlatSourceConverter.h"

#include <cstring>
#include <memory>
#include <string>

#include "common/CodePage.h"
#include "common/Console.h"
#include "common/FailureCode.h"
#include "flat/FlatRecordFormat.h"
#include "source/PartnerValue.h"

namespace {
constexpr std::size_t kFieldSize = 1024;
}  // namespace

FlatSourceConverter::FlatSourceConverter(bool validate, const std::string& outputDirectory,
                                         const std::string& descriptionPath)
    : SourceConverter(validate, outputDirectory) {
    loadDescription(descriptionPath);
    const auto partnerBreaks = fileDescription_.document().elementsByTagName("PartnerBreak");
    // Only a single PartnerBreak element sets a partner break; two or more set none.
    if (partnerBreaks.size() == 1) {
        const XmlNode partnerBreak = partnerBreaks.front();
        if (readFlatNumber(partnerBreak, "Offset", kMaxPartnerBreakText, 0, RecordHandler::kRecordSize - 1,
                           partnerOffset_) != 0 ||
            readFlatNumber(partnerBreak, "Length", kMaxPartnerBreakText, 0, kFieldSize - 1, partnerLength_) != 0)
            raiseFailure(4);
        hasPartnerBreak_ = true;
    }
    previousPartnerValue_.clear();
    partnerDirectories_.clear();
    auto reader = std::make_unique<FlatRecordReader>(fileDescription_.document());
    reader_ = reader.get();
    recordReader_ = std::move(reader);
}

std::int32_t FlatSourceConverter::run(const std::string& inputPath) {
    currentDirectory_ = outputDirectory_;
    const XmlNode grammar = fileDescription_.grammar().required("Grammar");
    const std::string_view tagValue = grammar.attributeText("TagValue");
    char local[kFieldSize];
    std::size_t length = 0;
    const CodePage::Result converted = CodePage::toLocal(tagValue, local, sizeof local, length);
    if (converted != CodePage::Result::Ok) {
        writeErrLine(converted == CodePage::Result::TooLong
                         ? std::string("Error - Grammar TagValue longer than 1023 characters")
                         : std::string("Error - Grammar TagValue not representable in the code page : ")
                               .append(tagValue));
        return 1;
    }
    headerTag_.assign(local, length);

    if (openInput(inputPath) != 0) return 1;
    reader_->setInputStream(input_);
    writeOutLine("Creating document...");
    const std::int32_t status = convert();
    reader_->setDocument(nullptr);
    closeInput();
    if (status != 0) {
        currentDocument_.reset();
        return 1;
    }
    partnerDirectories_.clear();
    writeOutLine(std::to_string(sequenceNumber_) + " Documents Processed");
    return 0;
}

std::int32_t FlatSourceConverter::convert() {
    std::int32_t recordStatus = reader_->readRecord();
    if (recordStatus == RecordReader::kStreamFailed || recordStatus == RecordReader::kRecordTooLong) return 1;
    if (checkHeaderTag() != 0) return 1;
    while (recordStatus >= 0) {
        if (hasPartnerBreak_ && checkPartnerBreak() != 0) return 1;
        if (createOutputDocument() != 0) return 1;
        if (nextOutputFileName(true) != 0) return 1;
        writeOutLine(outputPath_);
        reader_->setDocument(currentDocument_.get());
        if (buildGroup(OutputDocument::kDocumentNode, fileDescription_.grammar(), recordStatus) != 0) return 1;
        if (recordStatus == RecordReader::kStreamFailed || recordStatus == RecordReader::kRecordTooLong) return 1;
        // A record that did not fit into the document must start the next one.
        if (recordStatus >= 0 && checkHeaderTag() != 0) return 1;
        reader_->setDocument(nullptr);
        if (saveDocument(*currentDocument_, outputPath_) != 0) return 1;
        currentDocument_.reset();
    }
    return 0;
}

std::int32_t FlatSourceConverter::checkHeaderTag() {
    char tag[kFieldSize];
    if (reader_->getRecordTag(tag) != 0) return 1;
    const std::string_view found(tag, strnlen(tag, sizeof tag));
    if (found == headerTag_) return 0;
    std::string line(found);
    line.append(" record tag is unknown, not in the specified sequence, or not the specified header record tag of ")
        .append(headerTag_);
    writeErrLine(line);
    return 1;
}

std::int32_t FlatSourceConverter::checkPartnerBreak() {
    char value[kFieldSize];
    if (reader_->extractField(partnerOffset_, partnerLength_, value) != 0) return 1;
    const std::string_view partner(value, strnlen(value, sizeof value));
    if (partner == previousPartnerValue_) return 0;
    if (!isSafePartnerValue(partner)) return reportUnsafePartnerValue(partner);
    previousPartnerValue_.assign(partner);
    return enterPartnerDirectory(previousPartnerValue_);
}
