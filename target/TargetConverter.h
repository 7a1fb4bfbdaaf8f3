#pragma once
// Base of the XML-to-legacy converters, and the document loop the XML-to-legacy
// frame runs: every document of the input directory is loaded, optionally
// validated, checked against the grammar and written as records.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "common/Frame.h"
#include "common/XmlDocument.h"
#include "description/FileDescription.h"
#include "target/RecordWriter.h"

class TargetConverter {
public:
    // Loads the description: failure code 1 (instance) or 4 (load).
    explicit TargetConverter(const std::string& descriptionPath);
    virtual ~TargetConverter();

    [[nodiscard]] virtual std::int32_t processDocument(const XmlDocument& document);
    [[nodiscard]] virtual std::int32_t processGroup(XmlNode groupElement, XmlNode groupDescription);

    // Hooks of the interchange-writing program around the documents.
    [[nodiscard]] virtual std::int32_t startOutput() { return 0; }
    [[nodiscard]] virtual std::int32_t finishOutput() { return 0; }

protected:
    // The root element check: 0, or 1 after the message.
    [[nodiscard]] std::int32_t checkRootElement(const XmlDocument& document) const;

    FileDescription fileDescription_;
    std::unique_ptr<RecordWriter> recordWriter_;
};

// Makes the program's converter for a description path and the open output file.
using TargetConverterFactory =
    std::function<std::unique_ptr<TargetConverter>(const std::string& descriptionPath, std::FILE* output)>;

// The document loop, run inside the XML-to-legacy frame.
void runDocumentLoop(const ConversionArguments& arguments, const TargetConverterFactory& makeConverter,
                     long& documentsProcessed);
