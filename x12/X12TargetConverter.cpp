// SPDX-License-Identifier: Apache-2.0
#include "x12/X12TargetConverter.h"

#include <string>

#include "failure/Failure.h"

// A failure while the converter is made (delimiters, control file) is the converter's.
X12TargetConverter::X12TargetConverter(const std::string& descriptionPath, ByteSink& output)
    : X12TargetConverter(descriptionPath, output, X12EnvelopeWriter::Envelope::Written) {}

X12TargetConverter::X12TargetConverter(const std::string& descriptionPath, ByteSink& output,
                                       X12EnvelopeWriter::Envelope envelope) try
    : TargetConverter(descriptionPath), writer_(fileDescription().tree(), output, envelope) {
} catch (Failure& failure) {
    failure.withCode(failure_code::kConstruction);
}

std::unique_ptr<TargetConverter> X12TargetConverter::forWorker(ByteSink& output) const {
    return std::unique_ptr<TargetConverter>(
        new X12TargetConverter(fileDescription().path(), output, X12EnvelopeWriter::Envelope::Elsewhere));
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
