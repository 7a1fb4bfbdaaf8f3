#pragma once
// Sember's converter: every row element of a document becomes one CSV line.
#include <cstdint>
#include <cstdio>
#include <string>

#include "target/TargetConverter.h"

class CSVTargetConverter : public TargetConverter {
public:
    CSVTargetConverter(const std::string& descriptionPath, std::FILE* output);

    // The root element check, then one line per row element of the root.
    [[nodiscard]] std::int32_t processDocument(const XmlDocument& document) override;
};
