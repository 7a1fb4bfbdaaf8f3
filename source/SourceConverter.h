#pragma once
// Base of the legacy-to-XML converters: the File Description Document, the output
// directory and schema location, the current output document and its file name,
// partner directories, validation and saving, and the grammar-directed group builder.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    SourceConverter(const SourceConverter&) = delete;
    SourceConverter& operator=(const SourceConverter&) = delete;

    [[nodiscard]] virtual std::int32_t run(const std::string& inputPath) = 0;

    // Documents created in this run (the number of the closing line).
    std::int32_t sequenceNumber() const noexcept { return sequenceNumber_; }

protected:
    // Loads the description (failure code 4 when it does not load), reads the schema
    // location and applies the "-v" rule (failure code 4 without a location).
    void loadDescription(const std::string& path);
    // Reads the schema location of the loaded description; 1 after the "-v" message
    // (or when the location is longer than kMaxSchemaLocationLength).
    [[nodiscard]] std::int32_t readSchemaLocation();

    // A new current document holding the XML declaration; 0 (1 after the message
    // when no document can be made).
    [[nodiscard]] std::int32_t createOutputDocument();
    // xsi:noNamespaceSchemaLocation on `root` of the current document, when a
    // schema location is set.
    void addSchemaLocation(OutputDocument::NodeId root);
    // The output path of the next document: current directory, root element name,
    // three digits when `numbered`, ".xml". 1 after a message at the 1000th document
    // or for a path longer than kMaxPathLength.
    [[nodiscard]] std::int32_t nextOutputFileName(bool numbered);
    // Makes the partner's directory the current directory, creating it the first
    // time the partner is met in this run. 1 after a message for an unusable value,
    // too many partners, too long a path, or a directory that cannot be created
    // (an existing one included).
    [[nodiscard]] std::int32_t enterPartnerDirectory(std::string_view partnerValue);
    // Validates (with "-v") and saves `document` to `outputPath`; 0, or 1 after the message.
    [[nodiscard]] std::int32_t saveDocument(OutputDocument& document, const std::string& outputPath);
    // Saves the current document, if any, to the output path and releases it.
    [[nodiscard]] std::int32_t saveCurrentDocument();
    // Releases the current document without saving it.
    void discardCurrentDocument() noexcept;

    // Builds the group of `description` under `parent` from the current record on.
    [[nodiscard]] std::int32_t buildGroup(OutputDocument::NodeId parent, XmlNode description,
                                          std::int32_t& recordStatus);

    // Opens the input in binary mode and attaches it to the record reader (when there
    // is one); 1 after "Failure in opening input file ".
    [[nodiscard]] std::int32_t openInput(const std::string& path);
    void closeInput() noexcept;
    // The end of a successful run: saves the current document, closes the input,
    // forgets the partner directories and writes the " Documents Processed" line.
    [[nodiscard]] std::int32_t finishRun();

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
