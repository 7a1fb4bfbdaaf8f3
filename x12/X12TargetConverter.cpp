#include "x12/X12TargetConverter.h"

#include <string>

#include "common/Failure.h"

// A failure while the converter is made (delimiters, control file) is the converter's.
X12TargetConverter::X12TargetConverter(const std::string& descriptionPath, ByteSink& output) try
    : TargetConverter(descriptionPath), writer_(fileDescription().tree(), output) {
} catch (Failure& failure) {
    failure.withCode(failure_code::kConstruction);
}

void X12TargetConverter::processDocument(const XmlDocument& document) {
    checkRootElement(document);
    writer_.writeTransactionSetHeader();
    const DescriptionElement& grammar = fileDescription().grammar();
    const DescriptionElement* cursor = grammar.firstElementChild();
    if (cursor == nullptr) required(cursor, "the first description of the grammar");
    std::string_view expected = cursor->text(Attribute::ElementName);
    for (XmlNode element = document.documentElement().firstElementChild(); element;
         element = element.nextElementSibling()) {
        while (!element.nameIs(expected)) {
            cursor = cursor->nextElementSibling();
            if (cursor == nullptr) {
                Failure failure(std::string(element.name()) + " Element not in group grammar for " +
                                fileDescription().rootElementName());
                failure.locate(element.location());
                throw failure;
            }
            expected = cursor->text(Attribute::ElementName);
        }
        if (cursor->name() == "GroupDescription")
            processGroup(element, *cursor);
        else
            writeRecordElement(element, *cursor);
    }
    writer_.writeTransactionSetTrailer();
}
