#pragma once
// The converter of the XML-to-flat-file program: every input document is one group
// described by the Grammar element, written record by record by the flat writer.
#include <cstdint>
#include <cstdio>
#include <string>

#include "flat/FlatRecordWriter.h"
#include "target/TargetConverter.h"

class FlatTargetConverter : public TargetConverter {
public:
    // Loads the description (failure codes 1 and 4) and creates the flat writer on `output`.
    FlatTargetConverter(const std::string& descriptionPath, std::FILE* output);
    ~FlatTargetConverter() override;

    // The root element check, then the grammar-directed walk of the document. The
    // records of the document reach the output file before it returns, also when
    // it fails part way.
    [[nodiscard]] std::int32_t processDocument(const XmlDocument& document) override;

private:
    FlatRecordWriter* writer_ = nullptr;  // owned through recordWriter_
};
