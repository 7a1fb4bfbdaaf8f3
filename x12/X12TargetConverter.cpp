// SPDX-License-Identifier: Apache-2.0
#include "x12/X12TargetConverter.h"

#include <string>

#include "failure/Failure.h"

// A failure while the converter is made (delimiters, control file) is the converter's.
X12TargetConverter::X12TargetConverter(const std::string& descriptionPath, ByteSink& output) try
    : TargetConverter(descriptionPath), writer_(fileDescription().tree(), output) {
} catch (Failure& failure) {
    failure.withCode(failure_code::kConstruction);
}

void X12TargetConverter::walkDocument(XmlElementCursor& document) {
    checkRootElement(document.element());
    writer_.writeTransactionSetHeader();
    // Unlike a group, a transaction set has no header record: its first element is
    // matched by name like every other.
    const DescriptionElement& grammar = fileDescription().grammar();
    const DescriptionElement* first = grammar.firstElementChild();
    if (first == nullptr) required(first, "the first description of the grammar");
    writeElements(document, enter(document), first, grammar);
    writer_.writeTransactionSetTrailer();
}
