// SPDX-License-Identifier: Apache-2.0
#include "legacy_to_xml/SourceConverter.h"

#include <algorithm>
#include <charconv>

#include "failure/ComError.h"
#include "failure/ConsoleReporter.h"
#include "failure/Diagnostics.h"
#include "failure/Failure.h"
#include "io/Paths.h"
#include "legacy_to_xml/PartnerValue.h"
#include "legacy_to_xml/RunDirectory.h"
#include "text/PrintableText.h"

SourceConverter::SourceConverter(bool validate, const std::string& outputDirectory)
    : validate_(validate), reporter_(&ConsoleReporter::standard()) {
    // The directory is held with a separator appended in a field of 127 characters.
    if (outputDirectory.size() >= kMaxPathLength)
        throw Failure(bufferOverflowMessage("SourceConverter::SourceConverter"), failure_code::kConstruction);
    outputDirectory_ = directoryWithSeparator(outputDirectory);
    currentDirectory_ = outputDirectory_;
}

SourceConverter::SourceConverter(bool validate, const std::string& outputDirectory, const std::string& descriptionPath)
    : SourceConverter(validate, outputDirectory) {
    try {
        fileDescription_.load(descriptionPath);
        useDescriptionEncoding();
        readSchemaLocation();
    } catch (Failure& failure) {
        failure.withCode(failure_code::kConstruction);
        throw;
    }
}

SourceConverter::~SourceConverter() = default;

void SourceConverter::reportTo(Reporter& reporter) {
    reporter_ = &reporter;
    recordReader().reportTo(reporter);
}

void SourceConverter::useDescriptionEncoding() { static_cast<void>(fileDescription_.useEncoding(encoding_)); }

void SourceConverter::openLegacyInput(const std::string& path) {
    recordReader().openInput(path);
    settleInputEncoding();
}

void SourceConverter::useLegacyInput(ByteSource input, const std::string& name) {
    recordReader().useInput(std::move(input), name);
    settleInputEncoding();
}

void SourceConverter::settleInputEncoding() {
    const RecordReader& reader = recordReader();
    encoding_.setInput(reader.startsWithByteOrderMark(), reader.inputName());
    settleTakenEncoding();
}

void SourceConverter::settleTakenEncoding() {
    if (!encoding_.apply()) return;
    fileDescription_.localize();
    readEncodedSettings();
}

void SourceConverter::readSchemaLocation() {
    schemaLocation_.clear();
    if (const DescriptionElement* setting = fileDescription_.setting("SchemaLocationURL")) {
        const std::string_view value = setting->text(Attribute::Value);
        if (value.size() > kMaxSchemaLocationLength)
            fail("Error - SchemaLocationURL longer than " + std::to_string(kMaxSchemaLocationLength) + " characters");
        schemaLocation_.assign(value);
    }
    if (validate_ && schemaLocation_.empty()) fail("Error - Validation invalid with no schema URL specified");
}

OutputDocument& SourceConverter::createOutputDocument() {
    // Only a validation failure asks which record an element came from.
    recordReader().origins().restart(validate_);
    currentDocument_ = std::make_unique<OutputDocument>();
    currentDocument_->appendDeclaration();
    return *currentDocument_;
}

void SourceConverter::startSaving(OutputDocument& document, const std::string& outputPath) const {
    // A worker's document goes into a directory the run's thread may not have made yet
    // (a partner's): it waits in memory then, and is streamed when it is saved.
    if (worker_ && !isDirectory(directoryOf(outputPath))) {
        document.limitHeldBytes(kHeldInMemory);
        return;
    }
    document.streamTo(outputPath, OutputDocument::Links::Replace);
}

void SourceConverter::addSchemaLocation(OutputDocument& document, OutputDocument::NodeId root) const {
    if (schemaLocation_.empty()) return;
    document.setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", schemaLocation_);
}

void SourceConverter::nextOutputFileName(bool numbered) {
    if (sequenceNumber_ + 1 > kMaxSequence)
        fail("Error - maximum sequence number exceeded : " + std::to_string(sequenceNumber_ + 1));
    ++sequenceNumber_;
    std::string path = currentDirectory_;
    path += fileDescription_.rootElementName();
    if (numbered) {
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, sequenceNumber_).ptr;
        path.append(static_cast<std::size_t>(3 - std::min<std::ptrdiff_t>(3, end - digits)), '0');
        path.append(digits, end);
    }
    path += ".xml";
    if (path.size() > kMaxPathLength)
        fail("Error - Output path longer than " + std::to_string(kMaxPathLength) + " characters: " + path);
    outputPath_ = std::move(path);
}

void SourceConverter::enterPartnerDirectory(std::string_view partnerValue) {
    if (!isSafePartnerValue(partnerValue)) failUnsafePartnerValue(partnerValue);
    if (partnerValue.size() > kMaxPartnerValueLength)
        fail("Error - Partner value longer than " + std::to_string(kMaxPartnerValueLength) +
             " characters: " + std::string(partnerValue.substr(0, 40)) + "...");
    std::string directory = outputDirectory_;
    directory.append(partnerValue);
    directory.push_back(kPathSeparator);
    if (directory.size() > kMaxPathLength)
        fail("Error - Partner directory path longer than " + std::to_string(kMaxPathLength) +
             " characters: " + directory);
    currentDirectory_ = directory;
    if (worker_) {
        enteredPartners_.emplace_back(partnerValue);
        return;
    }
    if (std::find(partnerDirectories_.begin(), partnerDirectories_.end(), partnerValue) != partnerDirectories_.end())
        return;
    if (partnerDirectories_.size() >= kMaxPartners)
        fail("Error - More than " + std::to_string(kMaxPartners) +
             " partner values in one run: " + std::string(partnerValue));
    partnerDirectories_.emplace_back(partnerValue);
    createRunDirectory(directory, CreationReport::MessageOnly);
}

void SourceConverter::saveDocument(OutputDocument& document, const std::string& outputPath, Validation validation) {
    // A document never takes the place of one of the run's inputs. The entry itself
    // counts: a symbolic link there is replaced, not followed.
    const FileIdentity target = entryIdentityOf(outputPath);
    if (target.sameAs(recordReader().inputIdentity()))
        fail("Error - Output document " + outputPath + " is the input file; it is not written over");
    if (target.sameAs(fileDescription_.identity()))
        fail("Error - Output document " + outputPath + " is the File Description Document " + fileDescription_.path() +
             "; it is not written over");
    if (validate_ && validation == Validation::AsRequested) validateDocument(document, outputPath);
    if (worker_) {
        heldSaves_.push_back({std::make_unique<OutputDocument>(std::move(document)), outputPath});
        heldSaves_.back().document->complete();
        return;
    }
    completeSave(document, outputPath);
}

void SourceConverter::commitHeldSave(HeldSave& save) { completeSave(*save.document, save.path); }

void SourceConverter::completeSave(OutputDocument& document, const std::string& outputPath) {
    // The names of documents come from the data: a symbolic link planted where one is
    // saved is replaced, never followed.
    if (const IoResult<> saved = document.trySave(outputPath, OutputDocument::Links::Replace); !saved) {
        Failure failure("Failure in saving output XML Document: " + outputPath);
        failure.err("Error - " + saved.error().reason);
        throw failure;
    }
}

namespace {

// The name of the element at `level` (the root is 0) of a path "/Root/Row[3]/Text",
// without its position; empty when the path is not as deep.
std::string_view elementNameAt(std::string_view path, std::size_t level) {
    for (std::size_t i = 0; i <= level; ++i) {
        if (path.empty() || path.front() != '/') return {};
        path.remove_prefix(1);
        if (i < level) path.remove_prefix(std::min(path.find('/'), path.size()));
    }
    path = path.substr(0, path.find('/'));
    return path.substr(0, path.find('['));
}

}  // namespace

std::string SourceConverter::elementLocation(const ParseError& result) {
    // The document is written on a few lines: the element and the record it was made
    // from say where more than the line does.
    std::string where = "element " + printableText(result.elementPath, result.elementPath.size());
    const RecordReader& reader = recordReader();
    if (const auto found = reader.origins().of(result.elementNumbers)) {
        where += ", from " + reader.locationOf(found->origin);
        // An element inside the record: the field it is, in the format's words.
        if (const std::string_view field = elementNameAt(result.elementPath, found->level + 1); !field.empty())
            where += fieldPlace(field);
    } else if (!result.elementNumbers.empty()) {
        // A group, or the root: the record it begins with.
        if (const auto first = reader.origins().firstAfter(result.elementNumbers.back()))
            where += ", which begins with " + reader.locationOf(*first);
    }
    return where;
}

std::string SourceConverter::fieldPlace(std::string_view) const { return {}; }

void SourceConverter::validateDocument(OutputDocument& document, const std::string& outputPath) {
    // A relative schema location is taken from where the document will be saved, as it
    // will be read when the saved document is validated later; where it names no file
    // there, the schema beside the description is used.
    const ParseError result = document.validate({directoryOf(outputPath), directoryOf(fileDescription_.path())});
    if (result.failed()) {
        Failure failure("Validation Error of " + outputPath);
        addParseErrorReport(failure, result);
        if (!result.elementPath.empty()) failure.locate(elementLocation(result));
        throw failure;
    }
}

void SourceConverter::saveCurrentDocument() {
    if (!currentDocument_) return;
    // Released whether or not the save succeeds.
    const std::unique_ptr<OutputDocument> document = std::move(currentDocument_);
    saveDocument(*document, outputPath_);
}

void SourceConverter::finishRun() {
    saveCurrentDocument();
    recordReader().closeInput();
    partnerDirectories_.clear();
    reporter_->outLine(std::to_string(sequenceNumber_) + " Documents Processed");
}
