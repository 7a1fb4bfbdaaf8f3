// SPDX-License-Identifier: Apache-2.0
#pragma once
// The File Description Document of a CSV sample whose first line names the columns: its
// dialect, HeaderRecords 1, no document or partner break, one ColumnDescription per
// column (an ElementName made of the header, ColumnName the header text itself, the
// DataType its values allow, DelimitText as the sample quotes the column), and the
// schema beside it named in SchemaLocationURL.
#include <string>

#include "describe/CsvSample.h"

class CsvDescriber {
public:
    // `descriptionPath` gives the root element's name (its file name without the
    // extension) and the schema's file name (the same with ".xsd").
    CsvDescriber(const CsvSample& sample, const std::string& sampleName, const std::string& descriptionPath);

    const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
};
