// SPDX-License-Identifier: Apache-2.0
#include "describe/CsvDescriber.h"

#include <filesystem>

#include "describe/ElementNames.h"
#include "describe/OwnSchema.h"
#include "describe/ValueTyping.h"
#include "text/CodePage.h"
#include "xml/XmlText.h"

namespace {

// Builds the whole text of a CSV description in memory from one pass over a sample. The
// constructor does all the work: it takes the first record as the header, feeds the later ones
// into a typing and a quoting flag per column, and only then turns the columns into elements. The
// helpers before it give each part of the dialect twice, as a code for an attribute and as words
// for the introduction. The pieces are appended to text_ in document order, so the order of the
// statements is the order of the output.
const char* terminatorCode(CsvSample::Terminator terminator) {
    switch (terminator) {
        case CsvSample::Terminator::LineFeed: return "U";
        case CsvSample::Terminator::CarriageReturnLineFeed: return "W";
        case CsvSample::Terminator::CarriageReturn: return "0D";
    }
    return "U";
}

const char* terminatorWords(CsvSample::Terminator terminator) {
    switch (terminator) {
        case CsvSample::Terminator::LineFeed: return "a line feed";
        case CsvSample::Terminator::CarriageReturnLineFeed: return "a carriage return and a line feed";
        case CsvSample::Terminator::CarriageReturn: return "a carriage return";
    }
    return "";
}

// A delimiter as a character code: itself, or in hexadecimal where the attribute would
// hide it (a tab, a quote).
std::string delimiterCode(char delimiter) {
    if (delimiter == '\t') return "09";
    if (delimiter == '"') return "22";
    if (delimiter == '\'') return "27";
    return std::string(1, delimiter);
}

// The named cases cover every delimiter that CsvSample can settle on; the default only keeps the
// function total.
std::string delimiterWords(char delimiter) {
    switch (delimiter) {
        case ',': return "commas";
        case ';': return "semicolons";
        case '\t': return "tabs";
        case '|': return "pipes";
        case '"': return "double quotes";
        case '\'': return "single quotes";
        default: return std::string(1, delimiter);
    }
}

// An unquoted value can hold a line end: in a sample whose records end with CR LF, a lone line
// feed is data and arrives here inside the value. Both line end characters are therefore tested,
// whichever terminator the sample has.
bool needsQuotes(const std::string& value, const CsvSample& sample) {
    return value.find(sample.columnDelimiter()) != std::string::npos ||
           value.find(sample.textDelimiter()) != std::string::npos || value.find('\n') != std::string::npos ||
           value.find('\r') != std::string::npos;
}

}  // namespace

CsvDescriber::CsvDescriber(const CsvSample& sample, const std::string& sampleName, const std::string& descriptionPath) {
    const std::filesystem::path description(descriptionPath);
    ElementNames rootNames;
    // For out/orders.xml the root is made from "orders" and the schema is named orders.xsd. The
    // directory is dropped from both, so the reference is relative to the description.
    const std::string root = rootNames.make(description.stem().string(), "Records");
    const std::string schema = description.filename().replace_extension(".xsd").string();
    // One pass over the records: the header, then every column's values and quoting.
    struct Column {
        ValueTyping typing;
        bool quoted;
    };
    // Shared by the typings of all columns; declared before them, it is destroyed after them.
    CellRoundTrips cells;
    CsvSample::Record header;
    std::vector<Column> seen;
    bool first = true;
    // Grows the list on demand, so a record longer than the header adds columns: with 2 columns
    // seen, asking for number 2 appends a third, with no values and not quoted. Growth can move
    // the elements, so a returned reference must not be kept across another call.
    const auto column = [&](std::size_t number) -> Column& {
        while (seen.size() <= number) seen.push_back({ValueTyping(ValueTyping::Format::Csv, cells), false});
        return seen[number];
    };
    sample.forEachRecord([&](const CsvSample::Record& record) {
        if (first) {
            // The record is valid only during the call, hence the copy. The header's values are
            // not typed, or a text header would spoil a number column; its quoting does count.
            header = record;
            for (std::size_t i = 0; i < header.size(); ++i) column(i).quoted = header[i].quoted;
            first = false;
            return;
        }
        // A record shorter than the others adds nothing to the columns it lacks, so their value
        // counts can be lower than the number of data records.
        for (std::size_t i = 0; i < record.size(); ++i) {
            Column& values = column(i);
            values.typing.add(record[i].value);
            values.quoted = values.quoted || record[i].quoted || needsQuotes(record[i].value, sample);
        }
    });

    std::string columns;
    ElementNames names;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // A column beyond the header line has an empty name there, and keeps it; a header
        // that XML cannot hold (a control character) has none, and Sember writes the
        // element name in its place.
        std::string headerText;
        const bool named =
            i >= header.size() || (CodePage::appendUtf8(header[i].value, headerText) && xmltext::isText(headerText));
        const ValueTyping& typing = seen[i].typing;
        const FieldTyping type = typing.choose();
        const std::string number = std::to_string(i + 1);
        // Field numbers count from 1: the column at index 2 gets FieldNumber 3 and passes
        // "Column3" beside its header text.
        columns += "      <ColumnDescription FieldNumber=\"" + number + "\" ElementName=\"" +
                   xmltext::attributeValue(names.make(headerText, "Column" + number)) + "\"";
        if (named) columns += " ColumnName=\"" + xmltext::attributeValue(headerText) + "\"";
        columns += " DataType=\"" + type.dataType + "\" DelimitText=\"" + (seen[i].quoted ? "true" : "false") + "\"/>";
        // A column without values shows just "0 values", as there is nothing to explain its type
        // with.
        columns += "  <!-- " + std::to_string(typing.count()) + (typing.count() == 1 ? " value" : " values") +
                   (typing.count() == 0 ? "" : ": " + type.explanation) + " -->\n";
    }

    std::string sampleUtf8;
    // A failed conversion may already have appended part of the name, so the replacement is
    // assigned over it and not added.
    if (!CodePage::appendUtf8(std::filesystem::path(sampleName).filename().string(), sampleUtf8) ||
        !xmltext::isText(sampleUtf8))
        sampleUtf8 = "the sample";
    // The element name given here has to match the end tag in the last statement, which is written
    // out by hand.
    text_ = descriptionStart(
        "CSVFileDescription",
        "File Description Document of the CSV file " + sampleUtf8 + ", written by Describe. Records end with " +
            terminatorWords(sample.terminator()) + ", columns are separated by " +
            delimiterWords(sample.columnDelimiter()) + " and may be quoted with " +
            delimiterWords(sample.textDelimiter()) +
            "; the first line names the columns. Each DataType was chosen "
            "from all values of its column: a number or date type only where every value converts to XML and back "
            "unchanged. DelimitText is true for the columns that the sample quotes, or that hold a delimiter or a "
            "line end.");
    text_ += "  <RecordTerminator value=\"" + std::string(terminatorCode(sample.terminator())) + "\"/>\n";
    text_ +=
        "  <ColumnDelimiter value=\"" + xmltext::attributeValue(delimiterCode(sample.columnDelimiter())) + "\"/>\n";
    // No escaping is needed: the text delimiter is a double or a single quote, which becomes 22 or
    // 27.
    text_ += "  <TextDelimiter value=\"" + delimiterCode(sample.textDelimiter()) + "\"/>\n";
    text_ += "  <DocumentBreakColumn value=\"0\"/>\n";
    text_ += "  <PartnerBreakColumn value=\"0\"/>\n";
    text_ += "  <HeaderRecords value=\"1\"/>\n";
    text_ += "  <SchemaLocationURL value=\"" + xmltext::attributeValue(schema) + "\"/>\n";
    text_ += "  <Grammar ElementName=\"" + xmltext::attributeValue(root) + "\">\n";
    text_ += "    <RowDescription ElementName=\"Row\">\n" + columns + "    </RowDescription>\n";
    text_ += "  </Grammar>\n</CSVFileDescription>\n";
}
