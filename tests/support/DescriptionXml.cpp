// SPDX-License-Identifier: Apache-2.0
#include "support/DescriptionXml.h"

#include "support/TestSupport.h"

namespace description_xml {

// Builds File Description Documents as text, either a CSV description made from options or a
// fixture read from disk. Both name the schema by its path below the source root, so the text does
// not depend on the folder it is placed in. A fixture gets that path before the caller's edits, so
// an edit meets the new path.
std::string descriptionSchema() { return testing_support::sourceRoot() + "/schemas/FileDescription.xsd"; }

std::string csvDescription(const CsvOptions& o) {
    std::string text = encoding(o.encoding) + setting("RecordTerminator", o.terminator) +
                       setting("ColumnDelimiter", o.columnDelimiter) + setting("TextDelimiter", o.textDelimiter) +
                       setting("DocumentBreakColumn", std::to_string(o.documentBreak)) +
                       setting("PartnerBreakColumn", std::to_string(o.partnerBreak));
    if (!o.headerRecords.empty()) text += setting("HeaderRecords", o.headerRecords);
    if (!o.byteOrderMark.empty()) text += setting("ByteOrderMark", o.byteOrderMark);
    if (!o.schemaLocation.empty()) text += setting("SchemaLocationURL", o.schemaLocation);
    text += grammar("Root", "", row("Row", o.columns));
    return document("CSVFileDescription", text, descriptionSchema());
}

std::string descriptionFile(const std::string& path, const std::vector<Edit>& edits) {
    std::string text = testing_support::readFile(path);
    // The fixtures name the schema by its path from their own folder.
    const std::string_view named = "schemas/FileDescription.xsd\"";
    const std::size_t end = text.find(named);
    const std::size_t start = end == std::string::npos ? end : text.rfind('"', end);
    if (start == std::string::npos) throw std::invalid_argument(path + " names no File Description schema");
    // Only the characters between the quotes go: in "../../schemas/FileDescription.xsd" `end` is
    // the s of schemas and `start` the opening quote, so the leading ../../ is replaced too.
    text.replace(start + 1, end + named.size() - 1 - (start + 1), descriptionSchema());
    return edited(std::move(text), edits);
}

}  // namespace description_xml
