#pragma once
// Caddow's converter: every CSV record becomes one record element below the root of
// the current document; a change in the document-break column starts a new
// document, and a change in the partner-break column a new partner directory.
#include <cstdint>
#include <string>

#include "csv/CSVRecordReader.h"
#include "source/SourceConverter.h"

class CSVSourceConverter : public SourceConverter {
public:
    static constexpr std::size_t kMaxBreakColumnText = 15;

    // Loads the description and reads the break columns (failure code 4 after a
    // message when they are unusable; ComError when one is missing).
    CSVSourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionPath,
                       std::size_t inputBufferSize = InputBuffer::kDefaultSize);

    [[nodiscard]] std::int32_t run(const std::string& inputPath) override;

    // `changed` is set when the partner value of the current record differs from the
    // previous one (stored then); never with either break column 0.
    [[nodiscard]] std::int32_t checkPartnerBreak(bool& changed);
    // `changed` is set when the document-break value differs from the previous one.
    [[nodiscard]] std::int32_t checkDocumentBreak(bool& changed);

    std::int32_t documentBreakColumn() const noexcept { return documentBreakColumn_; }
    std::int32_t partnerBreakColumn() const noexcept { return partnerBreakColumn_; }

private:
    [[nodiscard]] std::int32_t readBreakColumn(const char* name);
    // Starts the next document with its root element, name and progress line.
    [[nodiscard]] std::int32_t startDocument();

    CSVRecordReader* reader_ = nullptr;  // the record reader, owned by the base
    std::int32_t documentBreakColumn_ = 0;
    std::int32_t partnerBreakColumn_ = 0;
    std::string previousDocumentBreakValue_;
    OutputDocument::NodeId root_ = OutputDocument::kDocumentNode;
    char field_[CSVRecordReader::kFieldSize] = {};
};
