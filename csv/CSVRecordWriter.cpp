// SPDX-License-Identifier: Apache-2.0
#include "csv/CSVRecordWriter.h"

#include "csv/CSVSettings.h"
#include "failure/Failure.h"
#include "text/CodePage.h"
#include "text/PrintableText.h"

namespace {

std::string elementNameOf(const DataCell& cell) {
    return std::string(cell.fieldDescription().text(Attribute::ElementName));
}

[[noreturn]] void failValue(const DescriptionElement& description, std::string_view problem, std::string_view value) {
    fail("Error - Value of " + std::string(description.text(Attribute::ElementName)) +
         " cannot be written to the CSV file (" + std::string(problem) + "): " + printableText(value, 200));
}

}  // namespace

CSVRecordWriter::CSVRecordWriter(const DescriptionTree& description, ByteSink& output) : RecordWriter(output) {
    const CSVSettings settings = CSVSettings::read(description);
    setRecordTerminator(settings.recordTerminator);
    columnDelimiter_ = settings.columnDelimiter;
    textDelimiter_ = settings.textDelimiter;
    headerRecords_ = settings.headerRecords;
    byteOrderMark_ = settings.byteOrderMark;
    // The mark says UTF-8: in front of text in another code page it would misname it.
    if (byteOrderMark_ && !CodePage::isUtf8())
        fail("Error - ByteOrderMark names UTF-8, but the CSV file is written in the code page " + CodePage::name());
    const char* terminator = recordTerminator();
    // Needs the terminator set above. Carriage return and line feed are listed whatever the
    // terminator is, so a value holding either is wrapped even if this file ends its records
    // otherwise. A second terminator byte of 0 means that the terminator is one byte long.
    quotedBytes_ = {columnDelimiter_, textDelimiter_, '\r', '\n', terminator[0]};
    if (terminator[1] != 0) quotedBytes_.push_back(terminator[1]);
    line_.reserve(RecordHandler::kRecordSize);
}

// Does not look at the setting itself: the caller asks writesByteOrderMark first and calls this
// ahead of any line, since the mark counts only at the very start of a file.
void CSVRecordWriter::writeByteOrderMark() { writeOut("\xEF\xBB\xBF"); }

bool CSVRecordWriter::needsTextDelimiters(std::string_view value) const noexcept {
    if (value.empty()) return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from comparing as negative numbers
    // and passing for blanks where char is signed.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    return blank(value.front()) || blank(value.back()) || value.find_first_of(quotedBytes_) != std::string_view::npos;
}

bool CSVRecordWriter::holdsTerminator(std::string_view value) const noexcept {
    const char* terminator = recordTerminator();
    if (terminator[1] == 0) return value.find(terminator[0]) != std::string_view::npos;
    // A two-byte terminator counts only when both bytes stand together: with CR LF, a lone CR in
    // the value is not a terminator.
    return value.find(std::string_view(terminator, 2)) != std::string_view::npos;
}

// Builds the whole line in line_ before any of it is written, so a value that fails leaves no
// partial line in the output; the clear at the next call drops the remains.
void CSVRecordWriter::writeRecord(const DescriptionElement&) {
    line_.clear();
    // The line begins in column 1, so a cell there needs no delimiter before it. Cells for columns
    // 2 and 4 give ,"x",,"y" with one delimiter and then two. Columns after the last cell get
    // none.
    std::int32_t lastColumn = 1;
    std::int32_t lastWritten = 0;  // no column written yet
    for (std::int32_t i = 0; i <= lastCell(); ++i) {
        DataCell& cell = *this->cell(i);
        const std::int32_t column = cell.getFieldNumber();
        // Delimiters can only move the line forward, so a column at or before the last one written
        // has no place left in it.
        if (column <= lastWritten)
            fail("Error - Column " + std::to_string(column) + " of " + elementNameOf(cell) +
                 " does not follow column " + std::to_string(lastWritten) +
                 " written before it (a repeated field element, or column descriptions not in ascending FieldNumber "
                 "order)");
        convertCell(cell, false);
        appendValue(column, lastColumn, std::string_view(cell.content(), static_cast<std::size_t>(cell.length())),
                    cell.fieldDescription(), i == lastCell());
        lastWritten = column;
    }
    // The values have been copied into line_, so the cells can go before the line is written.
    clearCells();
    endLine();
}

void CSVRecordWriter::writeHeader(const DescriptionElement& rowDescription) {
    line_.clear();
    const auto columns = rowDescription.descendants(FieldList::Columns);
    std::int32_t lastColumn = 1;
    std::int32_t lastWritten = 0;
    std::string name;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const DescriptionElement& description = *columns[i];
        // Columns that no description names still take their place: descriptions for 1 and 3 give
        // a header with an empty second field.
        const auto column = static_cast<std::int32_t>(description.number(Attribute::FieldNumber));
        if (column <= lastWritten) continue;  // a later description of a column has no effect on its values either
        const std::string_view utf8 = description.has(Attribute::ColumnName) ? description.text(Attribute::ColumnName)
                                                                             : description.text(Attribute::ElementName);
        // The conversion appends to the string, so the name before it has to be cleared first.
        name.clear();
        if (!CodePage::appendLocal(utf8, name))
            fail("Error - Column name " + std::string(utf8) + " has no form in the code page " + CodePage::name());
        appendValue(column, lastColumn, name, description, i + 1 == columns.size());
        lastWritten = column;
    }
    endLine();
}

void CSVRecordWriter::appendValue(std::int32_t column, std::int32_t& lastColumn, std::string_view value,
                                  const DescriptionElement& description, bool lastInRecord) {
    if (column > lastColumn) {
        line_.append(static_cast<std::size_t>(column - lastColumn), columnDelimiter_);
        lastColumn = column;
    }
    // Three cases follow: "false" writes the value bare after the checks below, "minimal" writes
    // it bare when nothing in it needs wrapping, and otherwise it is wrapped. An empty value is
    // thus written as "" unless the column says "false" or "minimal".
    const bool unquoted = description.isFalse(Attribute::DelimitText);
    if (!unquoted && description.text(Attribute::DelimitText) == "minimal" && !needsTextDelimiters(value)) {
        line_.append(value);
        return;
    }
    if (!unquoted) {
        // Inside text delimiters everything reads back as written, record terminators
        // included; only the text delimiter itself is doubled.
        line_.push_back(textDelimiter_);
        for (std::size_t at = 0; at < value.size();) {
            const std::size_t quote = value.find(textDelimiter_, at);
            if (quote == std::string_view::npos) {
                line_.append(value.substr(at));
                break;
            }
            // Copies up to and including the delimiter found, then adds its double. For a"b the
            // first round appends a" and one more ", the second appends b, and the line holds
            // "a""b".
            line_.append(value.substr(at, quote + 1 - at));
            line_.push_back(textDelimiter_);
            at = quote + 1;
        }
        line_.push_back(textDelimiter_);
        return;
    }
    const char* terminator = recordTerminator();
    // failValue does not return, so a value that reaches the append at the end has passed each of
    // these checks.
    if (holdsTerminator(value))
        failValue(description, "DelimitText is false and it holds the record terminator", value);
    if (value.find(columnDelimiter_) != std::string_view::npos)
        failValue(description, "DelimitText is false and it holds the column delimiter", value);
    // Only the first byte matters, because the reader takes a text delimiter later in unquoted
    // text as an ordinary byte.
    if (!value.empty() && value.front() == textDelimiter_)
        failValue(description, "DelimitText is false and it begins with the text delimiter", value);
    // Read back, a last value ending in the first byte of a two-byte terminator would
    // lose that byte along with the terminator.
    if (lastInRecord && terminator[1] != 0 && !value.empty() && value.back() == terminator[0])
        failValue(description,
                  "DelimitText is false and it ends the record with the first byte of the record terminator", value);
    line_.append(value);
}

void CSVRecordWriter::endLine() {
    const char* terminator = recordTerminator();
    // The terminator is added outside any text delimiters, which is what lets a reader tell it
    // from one inside a value.
    line_.push_back(terminator[0]);
    if (terminator[1] != 0) line_.push_back(terminator[1]);
    writeOut(line_);
}
