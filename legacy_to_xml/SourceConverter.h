// SPDX-License-Identifier: Apache-2.0
#pragma once
// Base of the legacy-to-XML converters: the File Description Document, the output
// directory and schema location, the current output document and its file name,
// partner directories, validation and saving, and the grammar-directed group builder.
//
// A format provides its record reader (recordReader) and its run. Failures are thrown;
// the current document of a run that fails is released without being saved, so files
// saved before stay and the unfinished document is lost with its temporary file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "descriptions/FileDescription.h"
#include "io/EncodingChoice.h"
#include "legacy_to_xml/RecordReader.h"
#include "text/Limits.h"
#include "xml/OutputDocument.h"

class SourceConverter {
public:
    static constexpr std::size_t kMaxPathLength = limits::kPath;
    static constexpr std::size_t kMaxSchemaLocationLength = limits::kText;
    static constexpr std::size_t kMaxPartnerValueLength = limits::kText;
    static constexpr std::size_t kMaxPartners = 32;
    static constexpr std::int32_t kMaxSequence = 999;

    virtual ~SourceConverter();
    SourceConverter(const SourceConverter&) = delete;
    SourceConverter& operator=(const SourceConverter&) = delete;

    // Converts the input file; a failure is thrown after the documents saved before it.
    virtual void run(const std::string& inputPath) = 0;

    // A document made and complete, whose save waits for its turn (made on a worker
    // thread, saved on the run's own).
    struct HeldSave {
        std::unique_ptr<OutputDocument> document;
        std::string path;
    };
    // Saves a held document as saveDocument would have saved it, and fails as it does
    // when the file cannot be given its name.
    static void commitHeldSave(HeldSave& save);

    // Documents created in this run (the number of the closing line).
    std::int32_t sequenceNumber() const noexcept { return sequenceNumber_; }

    // Where the progress lines and warnings of the run go, the record reader's included
    // (the console until this is called).
    void reportTo(Reporter& reporter);
    Reporter& reporter() const noexcept { return *reporter_; }

protected:
    // Fails after "Error - Buffer overflow in SourceConverter::SourceConverter" for an
    // output directory of 127 characters or more.
    SourceConverter(bool validate, const std::string& outputDirectory);
    // The same, then loads the description, reads its schema location and applies the
    // "-v" rule ("Error - Validation invalid with no schema URL specified").
    SourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionPath);

    // The format's record reader.
    virtual RecordReader& recordReader() noexcept = 0;

    // Opens the input file with the record reader (or gives it `input`), and settles the
    // legacy encoding by whether the input begins with a UTF-8 byte-order mark. When that
    // changes the code page (a mark, no setting and a locale that is not UTF-8), the
    // description's texts are converted again and readEncodedSettings reads the format's
    // settings again. Fails when the mark contradicts the encoding a setting names.
    void openLegacyInput(const std::string& path);
    void useLegacyInput(ByteSource input, const std::string& name);
    // The settings of the format that hold legacy text (delimiters, terminators, tags),
    // read again after the code page changed; nothing by default.
    virtual void readEncodedSettings() {}
    // Makes the encoding of the description just loaded (its Encoding setting, or what
    // comes after it) the code page.
    void useDescriptionEncoding();
    // What `other` (the run's converter) knows of the legacy encoding, for a converter
    // of a worker thread that reads part of the same input.
    void takeEncodingOf(const SourceConverter& other) { encoding_ = other.encoding_; }
    // Applies the encoding choice as it stands; when that changed the code page, as
    // openLegacyInput does.
    void settleTakenEncoding();

    FileDescription& fileDescription() noexcept { return fileDescription_; }
    const FileDescription& fileDescription() const noexcept { return fileDescription_; }
    bool validating() const noexcept { return validate_; }
    const std::string& outputDirectory() const noexcept { return outputDirectory_; }
    const std::string& schemaLocation() const noexcept { return schemaLocation_; }

    // Reads the schema location of the loaded description; fails under "-v" without one
    // (or for a location longer than kMaxSchemaLocationLength).
    void readSchemaLocation();

    // A new current document holding the XML declaration (the previous one released).
    OutputDocument& createOutputDocument();
    // From here on `document` is written, as it is built, to the temporary file of its
    // save to `outputPath` (see OutputDocument::streamTo); saveDocument gives it the name.
    // The names of documents come from the data: a symbolic link planted there is
    // replaced, never followed.
    void startSaving(OutputDocument& document, const std::string& outputPath) const;
    OutputDocument* currentDocument() noexcept { return currentDocument_.get(); }
    // xsi:noNamespaceSchemaLocation on `root`, when a schema location is set.
    void addSchemaLocation(OutputDocument& document, OutputDocument::NodeId root) const;
    // The output path of the next document: current directory, root element name, three
    // digits when `numbered`, ".xml". Fails at the 1000th document or for a path longer
    // than kMaxPathLength.
    void nextOutputFileName(bool numbered);
    const std::string& outputPath() const noexcept { return outputPath_; }
    // Makes the partner's directory the current directory, creating it the first time
    // the partner is met in this run. Fails for an unusable value, too many partners,
    // too long a path, or a directory that cannot be created (an existing one included).
    void enterPartnerDirectory(std::string_view partnerValue);
    const std::string& previousPartnerValue() const noexcept { return previousPartnerValue_; }
    void setPreviousPartnerValue(std::string_view value) { previousPartnerValue_.assign(value); }
    // The output directory becomes the current directory again.
    void resetCurrentDirectory() { currentDirectory_ = outputDirectory_; }
    // Whether a save validates: as "-v" asks, or never (acknowledgments).
    enum class Validation { AsRequested, Never };
    // Validates (with "-v", unless `validation` says never) and saves `document` to
    // `outputPath`: completes the save begun by startSaving, or writes a document built
    // in memory.
    void saveDocument(OutputDocument& document, const std::string& outputPath,
                      Validation validation = Validation::AsRequested);
    // Where in its record the field named `elementName` is, in the format's words, to
    // follow a record's location (", column 7"); empty by default, where the element's
    // name says it.
    virtual std::string fieldPlace(std::string_view elementName) const;
    // Validates `document`, to be saved to `outputPath`, against its schema; fails with
    // "Validation Error of " and the report, and the Location of the element concerned.
    void validateDocument(OutputDocument& document, const std::string& outputPath);
    // Saves the current document, if any, to the output path and releases it.
    void saveCurrentDocument();
    // Releases the current document without saving it.
    void discardCurrentDocument() noexcept { currentDocument_.reset(); }
    // Makes `document` (a worker's, taken over) the current document, or takes it back.
    void adoptCurrentDocument(std::unique_ptr<OutputDocument> document) noexcept {
        currentDocument_ = std::move(document);
    }
    std::unique_ptr<OutputDocument> releaseCurrentDocument() noexcept { return std::move(currentDocument_); }
    // From now on the converter works for the run's own thread, on a worker thread,
    // and leaves what must happen in order to it: saveDocument checks, validates (with
    // "-v") and completes a document without giving it its name, holding it instead
    // (takeHeldSaves) for the run's thread, which saves the documents in their order
    // (commitHeldSave); startSaving streams a document only into a directory that is
    // there already, and keeps it in memory otherwise (up to kHeldInMemory bytes, past
    // which it fails); enterPartnerDirectory makes no directory but notes the partner
    // (takeEnteredPartners), for the run's thread to enter in turn.
    void workForTheRun() noexcept { worker_ = true; }
    bool worksForTheRun() const noexcept { return worker_; }
    static constexpr std::size_t kHeldInMemory = std::size_t{16} << 20;
    std::vector<HeldSave> takeHeldSaves() { return std::exchange(heldSaves_, {}); }
    std::vector<std::string> takeEnteredPartners() { return std::exchange(enteredPartners_, {}); }
    // Where a worker begins: the documents before, the directory of the current partner.
    void setSequenceNumber(std::int32_t number) noexcept { sequenceNumber_ = number; }
    const std::string& currentDirectory() const noexcept { return currentDirectory_; }
    void setCurrentDirectory(std::string directory) { currentDirectory_ = std::move(directory); }

    // Builds the group of `description` under `parent` of `document` from the current
    // record on (see BuildGroup.cpp).
    void buildGroup(OutputDocument& document, OutputDocument::NodeId parent, const DescriptionElement& description,
                    std::int32_t& recordStatus);
    // What ends the matching of a sequence of records, and what it says.
    struct RecordMatch {
        // A tag that ends the sequence wherever it stands (X12's SE), or none.
        std::string_view endTag;
        // A record whose tag no later description names fails with this message and
        // the tag; without one, such a record ends the sequence and is left to the caller.
        std::string_view unmatchedMessage;
        // An empty record ends the sequence (left to the caller) instead of being asked
        // for its tag.
        bool emptyRecordEnds = false;
    };
    // Matches the current record and the ones after it, forward only, against
    // `candidate` and the descriptions after it, appending their elements to `parent`:
    // a record description builds one record (and the description stays, for the next
    // record of that tag), a GroupDescription builds a group. Ends at the end of the
    // input (a negative `recordStatus`), or as `match` says.
    void matchRecords(OutputDocument& document, OutputDocument::NodeId parent, const DescriptionElement* candidate,
                      std::int32_t& recordStatus, const RecordMatch& match);
    // One record against its description: cells, XML, then the next record read.
    void buildRecord(OutputDocument& document, OutputDocument::NodeId parent,
                     const DescriptionElement& recordDescription, std::int32_t& recordStatus);

    // The end of a successful run: saves the current document, closes the input,
    // forgets the partner directories and writes the " Documents Processed" line.
    void finishRun();

private:
    // The Location of a validation failure: the element's path and the input record it
    // was made from (for a group or the root, the record it begins with).
    std::string elementLocation(const ParseError& result);
    void settleInputEncoding();
    // Gives a document that is complete or in memory its file at `outputPath`.
    static void completeSave(OutputDocument& document, const std::string& outputPath);

    bool validate_;
    Reporter* reporter_;
    std::string outputDirectory_;
    FileDescription fileDescription_;
    EncodingChoice encoding_;
    std::string schemaLocation_;
    std::unique_ptr<OutputDocument> currentDocument_;
    std::string currentDirectory_;
    std::vector<std::string> partnerDirectories_;
    std::string previousPartnerValue_;
    std::int32_t sequenceNumber_ = 0;
    std::string outputPath_;
    bool worker_ = false;
    std::vector<HeldSave> heldSaves_;
    std::vector<std::string> enteredPartners_;
};
