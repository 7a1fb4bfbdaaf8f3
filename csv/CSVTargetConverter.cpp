#include "csv/CSVTargetConverter.h"

#include "common/Console.h"
#include "csv/CSVRecordWriter.h"

CSVTargetConverter::CSVTargetConverter(const std::string& descriptionPath, std::FILE* output)
    : TargetConverter(descriptionPath) {
    recordWriter_ = std::make_unique<CSVRecordWriter>(fileDescription_.document(), output);
}

std::int32_t CSVTargetConverter::processDocument(const XmlDocument& document) {
    XmlNode rowDescription =
        fileDescription_.grammar().required("Grammar").firstElementByTagName("RowDescription").required("RowDescription");
    std::string_view rowName = rowDescription.attributeText("ElementName");
    if (checkRootElement(document) != 0) return 1;

    for (XmlNode node = document.documentElement().firstChild(); node; node = node.nextSibling()) {
        if (!node.isElement()) continue;
        if (node.name() != rowName) {
            writeErrLine("Record or Group Element not in Document Grammar: " + std::string(node.name()));
            return 1;
        }
        if (std::int32_t s = recordWriter_->loadRecord(node, rowDescription); s != 0) return s;
        if (std::int32_t s = recordWriter_->writeRecord(rowDescription); s != 0) return s;
    }
    return 0;
}
