#pragma once
// The converter of the flat-file-to-XML program: cuts the flat file into documents,
// each beginning with a header record that carries the grammar's TagValue, builds
// each document from the grammar and saves it, in a directory per trading partner
// when the description sets a partner break.
#include <cstdint>
#include <string>

#include "flat/FlatRecordReader.h"
#include "source/SourceConverter.h"

class FlatSourceConverter : public SourceConverter {
public:
    // PartnerBreak Offset and Length hold at most this many characters.
    static constexpr std::size_t kMaxPartnerBreakText = 15;

    // Loads the description (failure code 4 after its message), reads the partner
    // break and creates the flat record reader.
    FlatSourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionPath);

    [[nodiscard]] std::int32_t run(const std::string& inputPath) override;

private:
    [[nodiscard]] std::int32_t convert();
    // The tag of the current record equals the header tag; else 1 after the message.
    [[nodiscard]] std::int32_t checkHeaderTag();
    // Takes the partner value from the header record and changes directory when it changed.
    [[nodiscard]] std::int32_t checkPartnerBreak();

    FlatRecordReader* reader_ = nullptr;  // owned through recordReader_
    bool hasPartnerBreak_ = false;
    std::int32_t partnerOffset_ = 0;
    std::int32_t partnerLength_ = 0;
    std::string headerTag_;
};
