// SPDX-License-Identifier: Apache-2.0
#include "csv/CSVTargetConverter.h"

#include "failure/Failure.h"

// Writes XML documents as CSV through one writer_, which the opening of the file and the rows
// share. startOutput writes what precedes the rows, and walkDocument then passes each child of the
// root to writeRecordElement.
CSVTargetConverter::CSVTargetConverter(const std::string& descriptionPath, ByteSink& output)
    : TargetConverter(descriptionPath), writer_(fileDescription().tree(), output) {}

// The worker's converter loads the description again from its path, so it has its own description
// and writer and shares only the path.
std::unique_ptr<TargetConverter> CSVTargetConverter::forWorker(ByteSink& output) const {
    return std::make_unique<CSVTargetConverter>(fileDescription().path(), output);
}

const DescriptionElement& CSVTargetConverter::rowDescription() const {
    const DescriptionElement& grammar = fileDescription().grammar();
    return requiredIn(grammar.firstDescendant("RowDescription"), "RowDescription", &grammar);
}

void CSVTargetConverter::startOutput() {
    // A byte-order mark counts only as the first bytes of the file, so it goes before the header.
    if (writer_.writesByteOrderMark()) writer_.writeByteOrderMark();
    if (writer_.writesHeader()) writer_.writeHeader(rowDescription());
}

void CSVTargetConverter::walkDocument(XmlElementCursor& document) {
    const DescriptionElement& rowDescription = this->rowDescription();
    const std::string_view rowName = rowDescription.text(Attribute::ElementName);
    checkRootElement(document.element());

    for (bool at = enter(document); at; at = next(document)) {
        const XmlNode node = document.element();
        // The check runs row by row, so rows before a stray element have already been passed on
        // when the failure is thrown.
        if (node.name() != rowName) {
            Failure failure("Record or Group Element not in Document Grammar: " + std::string(node.name()));
            failure.locate(node.location());
            throw failure;
        }
        writeRecordElement(document.record(), rowDescription);
    }
}
