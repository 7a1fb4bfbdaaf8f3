#include "basic/CSVRowBuilder.h"

#include <cstring>

CSVRowBuilder::CSVRowBuilder(OutputDocument& document, OutputDocument::NodeId root) : document_(document), root_(root) {
    columns_.resize(100);
}

CSVRowBuilder::Entry& CSVRowBuilder::entry(std::size_t number) {
    // Doubles the table, or goes straight to `number` when that is larger: from 100 entries,
    // column 101 gives 200 and column 350 gives 350. The resize may move the entries, so
    // references from earlier calls must not be kept.
    if (number > columns_.size()) columns_.resize(columns_.size() * 2 > number ? columns_.size() * 2 : number);
    return columns_[number - 1];
}

void CSVRowBuilder::splitLine(std::string_view line) {
    // Entries above lastColumn_ are empty already: appendRow empties what it used,
    // and a line that was split but not appended is cleared here.
    for (std::size_t n = 1; n <= lastColumn_; ++n) columns_[n - 1].hasText = false;
    text_.clear();
    lastColumn_ = 0;

    std::size_t column = 1;
    bool quoted = false;
    const char* p = line.data();
    const char* const end = p + line.size();
    // Appends the run [from, to) to the current column, starting its text if needed.
    auto store = [&](const char* from, const char* to) {
        if (from == to) return;
        Entry& e = entry(column);
        if (!e.hasText) {
            e.hasText = true;
            e.offset = text_.size();
            e.length = 0;
            lastColumn_ = column;
        }
        text_.append(from, static_cast<std::size_t>(to - from));
        e.length += static_cast<std::size_t>(to - from);
    };
    while (p < end) {
        if (quoted) {
            // Everything up to the next quote is text, commas included.
            const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
            if (q == nullptr) {
                store(p, end);  // an open quote runs to the end of the line
                break;
            }
            store(p, q);
            if (q + 1 < end && q[1] == '"') {
                store(q, q + 1);  // a doubled quote inside quotes is one literal quote
                p = q + 2;
            } else {
                quoted = false;
                p = q + 1;
            }
            continue;
        }
        const char* run = p;
        while (p < end && *p != ',' && *p != '"') ++p;
        store(run, p);
        if (p == end) break;
        if (*p == ',')
            ++column;
        else
            quoted = true;
        ++p;
    }
}

std::optional<std::string_view> CSVRowBuilder::columnText(std::size_t number) const {
    if (number == 0 || number > lastColumn_ || !columns_[number - 1].hasText) return std::nullopt;
    const Entry& e = columns_[number - 1];
    return std::string_view(text_).substr(e.offset, e.length);
}

// Digits come out lowest first and are copied back in reverse: 7 gives "7", then the padding "0",
// hence Column07. The view points into `buffer`, which gets no terminating zero.
std::string_view CSVRowBuilder::columnName(std::size_t number, char (&buffer)[32]) {
    std::memcpy(buffer, "Column", 6);
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    if (count < 2) digits[count++] = '0';
    for (std::size_t i = 0; i < count; ++i) buffer[6 + i] = digits[count - 1 - i];
    return std::string_view(buffer, 6 + count);
}

void CSVRowBuilder::appendRow() {
    OutputDocument::NodeId row = document_.appendElement(root_, "Row");
    char name[32];
    for (std::size_t n = 1; n <= lastColumn_; ++n) {
        Entry& e = columns_[n - 1];
        if (!e.hasText) continue;
        // Reset before the document calls, which may throw. lastColumn_ then keeps its value, so
        // the next beginRow still clears the columns not reached.
        e.hasText = false;
        OutputDocument::NodeId column = document_.appendElement(row, columnName(n, name));
        document_.appendLocalText(column, std::string_view(text_).substr(e.offset, e.length));
    }
    lastColumn_ = 0;
    text_.clear();
}
