// SPDX-License-Identifier: Apache-2.0
#pragma once
// Caddow's converter: every CSV record becomes one record element below the root of the
// current document; a change in the document-break column starts a new document, and a
// change in the partner-break column a new partner directory.
#include <cstdint>
#include <string>

#include "csv/CSVRecordReader.h"
#include "legacy_to_xml/SourceConverter.h"

class CSVSourceConverter : public SourceConverter {
public:
    static constexpr std::size_t kMaxBreakColumnText = 15;

    // Loads the description and reads the break columns and the CSV settings; a failure
    // is thrown for unusable values (ComError when one is missing).
    CSVSourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionPath);

    void run(const std::string& inputPath) override;
    // Converts what `input` holds instead of a file (tests read from memory).
    void run(ByteSource input, const std::string& name);

    // True when the partner value of the current record differs from the previous one
    // (stored then); never with either break column 0.
    [[nodiscard]] bool checkPartnerBreak();
    // True when the document-break value differs from the previous one.
    [[nodiscard]] bool checkDocumentBreak();

    std::int32_t documentBreakColumn() const noexcept { return documentBreakColumn_; }
    std::int32_t partnerBreakColumn() const noexcept { return partnerBreakColumn_; }
    CSVRecordReader& reader() noexcept { return reader_; }

protected:
    RecordReader& recordReader() noexcept override { return reader_; }
    // ", column <n>" for a field of the row description.
    std::string fieldPlace(std::string_view elementName) const override;
    void readEncodedSettings() override;

private:
    std::int32_t readBreakColumn(const char* name) const;
    // Starts the next document with its root element, name and progress line.
    OutputDocument& startDocument();
    // The first RowDescription below the grammar (ComError when there is none).
    const DescriptionElement& rowDescription() const;
    void convert(const DescriptionElement& row);

    // In this order: the break columns are read before the CSV settings.
    std::int32_t documentBreakColumn_;
    std::int32_t partnerBreakColumn_;
    CSVRecordReader reader_;
    std::string previousDocumentBreakValue_;
    OutputDocument::NodeId root_ = OutputDocument::kDocumentNode;
};
