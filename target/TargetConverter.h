#pragma once
// Base of the XML-to-legacy converters, and the document loop the XML-to-legacy
// frame runs: every document of the input directory is loaded, optionally
// validated, checked against the grammar and written as records.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Frame.h"
#include "common/XmlDocument.h"
#include "description/FileDescription.h"
#include "target/RecordWriter.h"

class TargetConverter {
public:
    static constexpr std::size_t kMaxDocumentPathLength = 127;

    // Loads the description: failure code 1 (instance) or 4 (load).
    explicit TargetConverter(const std::string& descriptionPath);
    virtual ~TargetConverter();
    TargetConverter(const TargetConverter&) = delete;
    TargetConverter& operator=(const TargetConverter&) = delete;

    [[nodiscard]] virtual std::int32_t processDocument(const XmlDocument& document);
    // Writes the records of `groupElement` by the descriptions below `groupDescription`
    // (the grammar or a GroupDescription): the first child is the header record
    // whatever its name; later children are matched by name, forward only.
    [[nodiscard]] virtual std::int32_t processGroup(XmlNode groupElement, XmlNode groupDescription);

    // Hooks of the interchange-writing program around the documents.
    [[nodiscard]] virtual std::int32_t startOutput() { return 0; }
    [[nodiscard]] virtual std::int32_t finishOutput() { return 0; }

    const FileDescription& fileDescription() const noexcept { return fileDescription_; }

protected:
    // The root element check: 0, or 1 after the message.
    [[nodiscard]] std::int32_t checkRootElement(const XmlDocument& document) const;

    FileDescription fileDescription_;
    std::unique_ptr<RecordWriter> recordWriter_;
};

// Makes the program's converter for a description path and the open output file.
using TargetConverterFactory =
    std::function<std::unique_ptr<TargetConverter>(const std::string& descriptionPath, std::FILE* output)>;

// The document loop, run inside the XML-to-legacy frame. Entries of the input
// directory are taken in byte order of their names (names beginning with "." are
// skipped), so that the output does not depend on the file system.
void runDocumentLoop(const ConversionArguments& arguments, const TargetConverterFactory& makeConverter,
                     long& documentsProcessed);

// The names of the entries of `directory` that the loop takes, sorted; false when
// the directory cannot be listed.
[[nodiscard]] bool listInputDocuments(const std::string& directory, std::vector<std::string>& names);
