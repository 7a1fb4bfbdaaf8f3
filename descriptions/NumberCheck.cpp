// SPDX-License-Identifier: Apache-2.0
#include "descriptions/NumberCheck.h"

#include "failure/Failure.h"

namespace {

// Without the cast, bytes from 0x80 up would be negative where char is signed, and would count as
// blanks.
bool isBlank(char byte) noexcept { return static_cast<unsigned char>(byte) <= 0x20; }
bool isDigit(char byte) noexcept { return byte >= '0' && byte <= '9'; }
bool isSign(char byte) noexcept { return byte == '+' || byte == '-'; }

std::string_view withoutBlanks(std::string_view text) noexcept {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// With a legacy value "+ 12.50" passes and sets `point`; as XML text it fails at the inner blank.
// `point` may also be true when the result is false.
bool NumberCheck::isNumberText(std::string_view text, NumberForm form, NumberSide side, bool& point) noexcept {
    point = false;
    text = withoutBlanks(text);
    std::size_t at = 0;
    if (at < text.size() && isSign(text[at])) {
        ++at;
        if (side == NumberSide::Legacy)
            while (at < text.size() && isBlank(text[at])) ++at;
    }
    // Blanks and a sign alone: no number, and nothing wrong either.
    if (at == text.size()) return true;

    std::size_t digits = 0;
    for (; at < text.size(); ++at) {
        const char byte = text[at];
        if (isDigit(byte)) {
            ++digits;
        } else if (byte == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A point alone is no number, so "." and "-." fail here.
    if (digits == 0) return false;
    if (at == text.size()) return true;

    // A second point also ends up here: "1.2.3" stops at it and fails in either form.
    if (form != NumberForm::Decimal || (text[at] != 'E' && text[at] != 'e')) return false;
    ++at;
    if (at < text.size() && isSign(text[at])) ++at;
    const std::size_t exponentStart = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    // The exponent needs a digit and nothing after it: "1E5" passes for Decimal, "1E+" and "1E5x"
    // do not.
    return at > exponentStart && at == text.size();
}

// Keeps a copy because enforce() may run after the conversion has changed the cell.
void NumberCheck::keepValue() { value_.assign(withoutBlanks(cell_.text())); }

void NumberCheck::enforce() const {
    if (passed_) return;
    char name[DataCell::kElementNameSize];
    cell_.getElementName(name);
    std::string line = "Error - ";
    line.append(value_).append(" is not a number of type ");
    line.append(cell_.fieldDescription().text(Attribute::DataType)).append(" for ").append(name);
    fail(std::move(line));
}
