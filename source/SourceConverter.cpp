/*
 * Holds what a conversion run shares: the description, the input, the current document and the
 * paths it is saved under. A run loads the description, opens the input, and for each document
 * creates it, names it and saves it; finishRun saves the last one. Most steps report their own
 * message and return 1, while the constructor and loadDescription raise a failure code instead.
 * The record reader only borrows the input stream and the document, so both are detached from it
 * before they are released.
 */
#include "source/SourceConverter.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>

#include "common/ComError.h"
#include "common/Console.h"
#include "common/Diagnostics.h"
#include "common/FailureCode.h"
#include "common/Frame.h"
#include "source/PartnerValue.h"

SourceConverter::SourceConverter(bool validate, const std::string& outputDirectory) : validate_(validate) {
    // The directory is held with a separator appended in a field of 127 characters.
    if (outputDirectory.size() >= kMaxPathLength) {
        reportBufferOverflow("SourceConverter::SourceConverter");
        raiseFailure(4);
    }
    // The longest directory that gets here has 126 characters; the separator brings it to the
    // limit of 127.
    outputDirectory_ = directoryWithSeparator(outputDirectory);
    currentDirectory_ = outputDirectory_;
}

SourceConverter::~SourceConverter() { closeInput(); }

void SourceConverter::loadDescription(const std::string& path) {
    if (fileDescription_.load(path) != 0) raiseFailure(4);
    if (readSchemaLocation() != 0) raiseFailure(4);
}

std::int32_t SourceConverter::readSchemaLocation() {
    // Cleared first, so that a description without the setting does not inherit the location of
    // one loaded before.
    schemaLocation_.clear();
    XmlNode setting = fileDescription_.setting("SchemaLocationURL");
    if (setting) {
        std::string_view value = setting.attributeText("value");
        if (value.size() > kMaxSchemaLocationLength) {
            writeErrLine("Error - SchemaLocationURL longer than " + std::to_string(kMaxSchemaLocationLength) +
                         " characters");
            return 1;
        }
        schemaLocation_.assign(value);
    }
    // An empty value counts as no location. That is an error only when validating; otherwise the
    // documents simply carry no schema attribute.
    if (validate_ && schemaLocation_.empty()) {
        writeErrLine("Error - Validation invalid with no schema URL specified");
        return 1;
    }
    return 0;
}

// Replaces any current document without saving it, so saveCurrentDocument has to come first. The
// record reader is not given the new document here.
std::int32_t SourceConverter::createOutputDocument() {
    currentDocument_ = std::make_unique<OutputDocument>();
    currentDocument_->appendDeclaration("version=\"1.0\" encoding=\"UTF-8\"");
    return 0;
}

void SourceConverter::addSchemaLocation(OutputDocument::NodeId root) {
    // Returns before the document check: a missing document is an error only when there is a
    // location to write.
    if (schemaLocation_.empty()) return;
    if (!currentDocument_) throw ComError(status::kInvalidPointer, kXmlLayerSource, "No current output document");
    currentDocument_->setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", schemaLocation_);
}

// Builds, for example, out/Order007.xml from the directory out/, the root name Order and the
// seventh number. outputPath_ changes only on success. saveCurrentDocument writes to that path, so
// the previous document must be saved before the next name is made.
std::int32_t SourceConverter::nextOutputFileName(bool numbered) {
    // Number 999 is still given out; the next call is refused and leaves the counter at 999.
    // Unnumbered names advance the counter too, so the same limit holds for them.
    if (sequenceNumber_ + 1 > kMaxSequence) {
        writeErrLine("Error - maximum sequence number exceeded : " + std::to_string(sequenceNumber_ + 1));
        return 1;
    }
    ++sequenceNumber_;
    std::string path = currentDirectory_;
    path += fileDescription_.rootElementName();
    if (numbered) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(sequenceNumber_));
        path += digits;
    }
    path += ".xml";
    if (path.size() > kMaxPathLength) {
        writeErrLine("Error - Output path longer than " + std::to_string(kMaxPathLength) + " characters: " + path);
        return 1;
    }
    outputPath_ = std::move(path);
    return 0;
}

std::int32_t SourceConverter::enterPartnerDirectory(std::string_view partnerValue) {
    if (!isSafePartnerValue(partnerValue)) return reportUnsafePartnerValue(partnerValue);
    if (partnerValue.size() > kMaxPartnerValueLength) {
        writeErrLine("Error - Partner value longer than " + std::to_string(kMaxPartnerValueLength) +
                     " characters: " + std::string(partnerValue.substr(0, 40)) + "...");
        return 1;
    }
    // Starts from outputDirectory_, not currentDirectory_, so that partner directories lie side by
    // side instead of nesting.
    std::string directory = outputDirectory_;
    directory.append(partnerValue);
    directory.push_back(kPathSeparator);
    if (directory.size() > kMaxPathLength) {
        writeErrLine("Error - Partner directory path longer than " + std::to_string(kMaxPathLength) +
                     " characters: " + directory);
        return 1;
    }
    currentDirectory_ = directory;
    // A partner met earlier in the run needs no mkdir, which would fail because the directory
    // exists. Partners may therefore alternate, as in A, B, A.
    if (std::find(partnerDirectories_.begin(), partnerDirectories_.end(), partnerValue) != partnerDirectories_.end())
        return 0;
    // Counts distinct values only: the 33rd new partner is refused, while the 32 known ones can
    // still return.
    if (partnerDirectories_.size() >= kMaxPartners) {
        writeErrLine("Error - More than " + std::to_string(kMaxPartners) + " partner values in one run: " +
                     std::string(partnerValue));
        return 1;
    }
    partnerDirectories_.emplace_back(partnerValue);
    if (::mkdir(directory.c_str(), 0777) != 0) {
        writeErrLine("Failure in creating directory " + directory);
        return 1;
    }
    return 0;
}

std::int32_t SourceConverter::saveDocument(OutputDocument& document, const std::string& outputPath) {
    if (validate_) {
        // A relative schema location is taken from where the document will be saved,
        // as it will be read when the saved document is validated later.
        std::string::size_type slash = outputPath.rfind(kPathSeparator);
        // For out/acme/Order001.xml the base is out/acme/, with its separator; a bare file name
        // gives the working directory.
        ParseError result =
            document.validate(slash == std::string::npos ? std::string(".") : outputPath.substr(0, slash + 1));
        if (result.failed()) {
            writeErrLine("Validation Error of " + outputPath);
            reportParseError(result);
            return 1;
        }
    }
    if (!document.trySave(outputPath)) {
        writeErrLine("Failure in saving output XML Document: " + outputPath);
        return 1;
    }
    return 0;
}

// Does nothing when there is no document, so it can be called before the first one. The document
// is released even when saving fails, and the status is kept for the caller.
std::int32_t SourceConverter::saveCurrentDocument() {
    if (!currentDocument_) return 0;
    std::int32_t status = saveDocument(*currentDocument_, outputPath_);
    discardCurrentDocument();
    return status;
}

void SourceConverter::discardCurrentDocument() noexcept {
    // The reader holds a plain pointer to the document, which would dangle if the document were
    // destroyed first.
    if (recordReader_) recordReader_->setDocument(nullptr);
    currentDocument_.reset();
}

std::int32_t SourceConverter::openInput(const std::string& path) {
    closeInput();
    input_ = std::fopen(path.c_str(), "rb");
    struct stat info {};
    // A directory opens for reading on this platform but yields no bytes.
    if (input_ != nullptr && (::fstat(fileno(input_), &info) != 0 || S_ISDIR(info.st_mode))) closeInput();
    if (input_ == nullptr) {
        writeErrLine("Failure in opening input file " + path);
        return 1;
    }
    if (recordReader_) recordReader_->setInputStream(input_);
    return 0;
}

void SourceConverter::closeInput() noexcept {
    // Detached before fclose, so the reader does not keep a closed stream. Setting input_ to null
    // lets the destructor call this again after finishRun.
    if (recordReader_) recordReader_->setInputStream(nullptr);
    if (input_ != nullptr) std::fclose(input_);
    input_ = nullptr;
}

std::int32_t SourceConverter::finishRun() {
    // The last document is still unsaved at this point. If saving fails, no closing line is
    // written and the input stays open until the next closeInput, at the latest in the destructor.
    if (saveCurrentDocument() != 0) return 1;
    closeInput();
    partnerDirectories_.clear();
    writeOutLine(std::to_string(sequenceNumber_) + " Documents Processed");
    return 0;
}
