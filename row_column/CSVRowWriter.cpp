// SPDX-License-Identifier: Apache-2.0
#include "row_column/CSVRowWriter.h"

#include <algorithm>
#include <cstring>

#include "failure/ComError.h"
#include "failure/Failure.h"
#include "io/EncodingChoice.h"
#include "text/CodePage.h"
#include "text/Numbers.h"
#include "text/PrintableText.h"

namespace {

constexpr const char* kSource = "CSVRowWriter::writeRow";

bool isBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

}  // namespace

CSVRowWriter::CSVRowWriter(ByteSink& file) : file_(file) {}

long CSVRowWriter::columnNumber(std::string_view elementName) {
    if (elementName.size() <= 6) return 0;
    return decimalValue(elementName.substr(6));
}

bool CSVRowWriter::isColumnName(std::string_view elementName) {
    constexpr std::string_view kColumn = "Column";
    if (elementName.size() <= kColumn.size() || elementName.substr(0, kColumn.size()) != kColumn) return false;
    for (char c : elementName.substr(kColumn.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

void CSVRowWriter::collect(const XmlNode& row) {
    columns_.clear();
    values_.clear();
    highest_ = 0;
    for (XmlNode child = row.firstChild(); child; child = child.nextSibling()) {
        switch (child.nodeType()) {
            case XmlNode::Element: break;
            case XmlNode::Comment:
            case XmlNode::ProcessingInstruction: continue;
            case XmlNode::Text:
            case XmlNode::CData:
                if (isBlank(child.valueText())) continue;
                [[fallthrough]];
            default:
                throw ComError(status::kInvalidPointer, kSource,
                               "Text directly inside " + row.describe() + " is not a column element");
        }
        // A child whose name gives no column number would be dropped with its value.
        if (!isColumnName(child.name())) {
            Failure failure("Error - " + std::string(child.name()) +
                            " in a Row is not a column element (Column followed by the column number)");
            failure.locate(child.location());
            throw failure;
        }
        long number = columnNumber(child.name());
        if (number > kMaxColumnNumber)
            throw ComError(status::kInvalidArgument, kSource,
                           "The column number " + std::to_string(number) + " of " + child.describe() +
                               " is too large: a line has at most " + std::to_string(kMaxColumnNumber) +
                               " columns, the widest a spreadsheet holds");
        if (number > highest_) highest_ = number;
        // An element inside a column has no place in the line, so its text would be lost;
        // only a Row may stand there, which is a line of its own.
        for (XmlNode inner = child.firstElementChild(); inner; inner = inner.nextElementSibling())
            if (!inner.nameIs("Row"))
                throw ComError(status::kTypeMismatch, kSource,
                               "The column " + child.describe() + " holds the element <" + std::string(inner.name()) +
                                   ">, whose text has no place in the line");
        // The value is every text and CDATA piece of the column, joined.
        std::size_t offset = values_.size();
        const bool hasText = child.forEachTextPiece([&](std::string_view piece) {
            if (!CodePage::appendLocal(piece, values_)) {
                ComError error(status::kNoUnicodeTranslation, kSource,
                               "The value '" + printableText(piece) + "' of " + child.describe() +
                                   " cannot be written in the code page " + CodePage::name());
                error.note(EncodingChoice::valueNote(EncodingChoice::Direction::Writing));
                throw error;
            }
        });
        if (!hasText)
            throw ComError(status::kInvalidPointer, kSource, "The column " + child.describe() + " has no content");
        columns_.push_back(Column{number, offset, values_.size() - offset});
    }
}

void CSVRowWriter::emit() {
    auto byNumber = [](const Column& a, const Column& b) { return a.number < b.number; };
    bool ascending = std::adjacent_find(columns_.begin(), columns_.end(), [](const Column& a, const Column& b) {
                         return a.number >= b.number;
                     }) == columns_.end();
    if (!ascending) {
        // Stable: of equal numbers the one later in the document ends up last and wins.
        std::stable_sort(columns_.begin(), columns_.end(), byNumber);
    }
    // The line is put together first and written in one piece: the file never holds
    // half a line.
    line_.clear();
    long commas = 0;  // commas written so far: field n follows n - 1 of them
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if (c.number <= 0) continue;
        if (i + 1 < columns_.size() && columns_[i + 1].number == c.number) continue;
        line_.append(static_cast<std::size_t>(c.number - 1 - commas), ',');
        commas = c.number - 1;
        line_.push_back('"');
        std::string_view value(values_.data() + c.offset, c.length);
        for (std::size_t quote; (quote = value.find('"')) != std::string_view::npos;) {
            line_.append(value.substr(0, quote + 1));
            line_.push_back('"');
            value.remove_prefix(quote + 1);
        }
        line_.append(value);
        line_.push_back('"');
    }
    if (highest_ > 0) line_.append(static_cast<std::size_t>(highest_ - 1 - commas), ',');
    line_.append("\r\n");
    file_.append(line_);
}

void CSVRowWriter::writeRow(const XmlNode& row) {
    collect(row);
    emit();
}
