// SPDX-License-Identifier: Apache-2.0
#pragma once
// The converter of the flat-file-to-XML program: cuts the flat file into documents,
// each beginning with a header record that carries the grammar's TagValue, builds each
// document from the grammar and saves it, in a directory per trading partner when the
// description sets a partner break.
#include <cstdint>
#include <string>

#include "flat/FlatRecordReader.h"
#include "legacy_to_xml/SourceConverter.h"

class FlatSourceConverter : public SourceConverter {
public:
    // PartnerBreak Offset and Length hold at most this many characters.
    static constexpr std::size_t kMaxPartnerBreakText = 15;

    // Loads the description, reads the partner break and creates the flat record
    // reader; a failure is thrown.
    FlatSourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionPath);

    void run(const std::string& inputPath) override;
    // Converts what `input` holds instead of a file (tests read from memory).
    void run(ByteSource input, const std::string& name);

protected:
    RecordReader& recordReader() noexcept override { return reader_; }
    void readEncodedSettings() override;

private:
    struct PartnerBreak {
        bool present = false;
        std::int32_t offset = 0;
        std::int32_t length = 0;
    };
    PartnerBreak readPartnerBreak() const;
    void convert();
    // The tag of the current record equals the header tag; fails with the message else.
    void checkHeaderTag();
    // Takes the partner value from the header record and changes directory when it changed.
    void checkPartnerBreak();

    // In this order: the partner break is read before the record format.
    PartnerBreak partnerBreak_;
    FlatRecordReader reader_;
    std::string headerTag_;
};
