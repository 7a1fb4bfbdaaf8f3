// SPDX-License-Identifier: Apache-2.0
#include "x12/X12InterchangeAcknowledgment.h"

#include "failure/Failure.h"
#include "text/PrintableText.h"
#include "x12/EnvelopeAscii.h"
#include "x12/X12Text.h"

// Takes the whole segment with its tag; the text before the first separator is dropped unread.
X12InterchangeAcknowledgment::X12InterchangeAcknowledgment(std::string_view segment, char elementSeparator) {
    // The TA1 keeps its positions: an empty element is an empty value.
    std::string_view rest = segment;
    std::size_t count = 0;
    std::size_t at = rest.find(elementSeparator);
    while (at != std::string_view::npos && count < kElements) {
        rest.remove_prefix(at + 1);
        at = rest.find(elementSeparator);
        // After the last separator `at` is npos, so substr takes all that remains and the loop
        // ends. Blanks are removed before the length is checked, so padding does not count against
        // the limit. Values beyond kElements are ignored.
        const std::string_view value = x12_text::withoutBlanks(rest.substr(0, at));
        if (value.size() > kMaxValue)
            fail("Error - TA10" + std::to_string(count + 1) + " of the TA1 segment is longer than " +
                 std::to_string(kMaxValue) + " characters: " + printableText(value));
        values_[count++].assign(value);
    }
    const std::string& number = values_[0];
    // Checked here, so an object that was constructed holds a usable TA101.
    if (number.size() > 9 || !x12_text::isDigits(number))
        fail("Error - TA101 of the TA1 segment is not an interchange control number of one to nine digits: " +
             printableText(number));
}

void X12InterchangeAcknowledgment::write(OutputDocument& document) const {
    document.appendDeclaration();
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "TA1");
    for (std::size_t i = 0; i < kElements; ++i) {
        // The name comes from the index, so a skipped value does not renumber the rest: with the
        // third empty, TA104 follows TA102.
        if (values_[i].empty()) continue;
        // The envelope is ASCII, whatever the encoding of the transaction sets.
        const std::string name = "TA10" + std::to_string(i + 1);
        checkEnvelopeAscii(values_[i], name);
        document.appendText(document.appendElement(root, name), values_[i]);
    }
}
