#pragma once
// Base of the legacy-to-XML converters: the File Description Document, the output
// directory and schema location, the current output document and its file name,
// partner directories, validation and saving, and the grammar-directed group builder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/OutputDocument.h"
#include "description/FileDescription.h"
#include "source/RecordReader.h"

class SourceConverter {
public:
    static constexpr std::size_t kMaxPathLength = 127;
    static constexpr std::size_t kMaxSchemaLocationLength = 1023;
    static constexpr std::size_t kMaxPartnerValueLength = 1023;
    static constexpr std::size_t kMaxPartners = 32;
    static constexpr std::int32_t kMaxSequence = 999;

    // Raises failure code 4 after the overflow message for an output directory of
    // 127 characters or more.
    SourceConverter(bool validate, const std::string& outputDirectory);
    virtual ~SourceConverter();

    [[nodiscard]] virtual std::int32_t run(const std::string& inputPath) = 0;

protected:
    // Loads the description (failure code 4 when it does not load), reads the schema
    // location and applies the "-v" rule (failure code 4 without a location).
    void loadDescription(const std::string& path);
    // Reads the schema location of the loaded description; 1 after the "-v" message.
    [[nodiscard]] std::int32_t readSchemaLocation();

    [[nodiscard]] std::int32_t createOutputDocument();
    void addSchemaLocation(OutputDocument::NodeId root);
    [[nodiscard]] std::int32_t nextOutputFileName(bool numbered);
    [[nodiscard]] std::int32_t enterPartnerDirectory(const std::string& partnerValue);
    [[nodiscard]] std::int32_t saveDocument(OutputDocument& document, const std::string& outputPath);
    // Saves the current document, if any, and releases it.
    [[nodiscard]] std::int32_t saveCurrentDocument();

    // Builds the group of `description` under `parent` from the current record on.
    [[nodiscard]] std::int32_t buildGroup(OutputDocument::NodeId parent, XmlNode description,
                                          std::int32_t& recordStatus);

    // Opens the input in binary mode; 1 after "Failure in opening input file ".
    [[nodiscard]] std::int32_t openInput(const std::string& path);
    void closeInput();

    bool validate_;
    std::string outputDirectory_;
    FileDescription fileDescription_;
    std::string schemaLocation_;
    std::unique_ptr<OutputDocument> currentDocument_;
    std::unique_ptr<RecordReader> recordReader_;
    std::string currentDirectory_;
    std::vector<std::string> partnerDirectories_;
    std::string previousPartnerValue_;
    std::int32_t sequenceNumber_ = 0;
    std::string outputPath_;
    std::FILE* input_ = nullptr;
};
