#include "csv/CSVTargetConverter.h"

#include "common/Failure.h"

CSVTargetConverter::CSVTargetConverter(const std::string& descriptionPath, ByteSink& output)
    : TargetConverter(descriptionPath), writer_(fileDescription().tree(), output) {}

const DescriptionElement& CSVTargetConverter::rowDescription() const {
    return required(fileDescription().grammar().firstDescendant("RowDescription"), "RowDescription");
}

void CSVTargetConverter::startOutput() {
    if (writer_.writesHeader()) writer_.writeHeader(rowDescription());
}

void CSVTargetConverter::processDocument(const XmlDocument& document) {
    const DescriptionElement& rowDescription = this->rowDescription();
    const std::string_view rowName = rowDescription.text(Attribute::ElementName);
    checkRootElement(document);

    for (XmlNode node = document.documentElement().firstChild(); node; node = node.nextSibling()) {
        if (!node.isElement()) continue;
        if (node.name() != rowName) {
            Failure failure("Record or Group Element not in Document Grammar: " + std::string(node.name()));
            failure.locate(node.location());
            throw failure;
        }
        writeRecordElement(node, rowDescription);
    }
}
