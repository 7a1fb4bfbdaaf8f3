#include "target/TargetConverter.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/ComError.h"
#include "common/Console.h"
#include "common/Diagnostics.h"
#include "common/FailureCode.h"

TargetConverter::TargetConverter(const std::string& descriptionPath) {
    if (fileDescription_.load(descriptionPath) != 0) raiseFailure(4);
}

// The record writer goes before the description it reads from.
TargetConverter::~TargetConverter() { recordWriter_.reset(); }

std::int32_t TargetConverter::processDocument(const XmlDocument&) { return 1; }

std::int32_t TargetConverter::checkRootElement(const XmlDocument& document) const {
    std::string_view tag = document.documentElement().required("document element").name();
    if (tag != fileDescription_.rootElementName()) {
        std::string line(tag);
        line += " Input Document Root Element Name not same as Grammar Root Element Name of ";
        line += fileDescription_.rootElementName();
        writeErrLine(line);
        return 1;
    }
    return 0;
}

std::int32_t TargetConverter::processGroup(XmlNode groupElement, XmlNode groupDescription) {
    XmlNode cursor = groupDescription.firstElementChild();
    cursor.required("header record description of " + std::string(groupDescription.name()));
    XmlNode header = groupElement.firstElementChild();
    header.required("first child element of " + std::string(groupElement.name()));
    if (!recordWriter_) throw ComError(status::kInvalidPointer, kXmlLayerSource, "The converter has no record writer");

    // The first child is the header record, whatever its name.
    if (std::int32_t s = recordWriter_->loadRecord(header, cursor); s != 0) return s;
    if (std::int32_t s = recordWriter_->writeRecord(cursor); s != 0) return s;

    cursor = cursor.nextElementSibling();
    if (!cursor) return 0;
    std::string_view expected = cursor.attributeText("ElementName");
    for (XmlNode element = header.nextElementSibling(); element; element = element.nextElementSibling()) {
        std::string_view name = element.name();
        while (name != expected) {
            cursor = cursor.nextElementSibling();
            if (!cursor) {
                std::string line(name);
                line += " Element not in group grammar for ";
                line += groupDescription.attributeText("ElementName");
                writeErrLine(line);
                return 1;
            }
            expected = cursor.attributeText("ElementName");
        }
        std::int32_t s;
        if (cursor.name() == "GroupDescription") {
            s = processGroup(element, cursor);
        } else {
            s = recordWriter_->loadRecord(element, cursor);
            if (s == 0) s = recordWriter_->writeRecord(cursor);
        }
        if (s != 0) return s;
    }
    return 0;
}

bool listInputDocuments(const std::string& directory, std::vector<std::string>& names) {
    names.clear();
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return false;
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        errno = 0;
    }
    bool ok = errno == 0;
    ::closedir(listing);
    // std::string compares bytes as unsigned values: the same order everywhere.
    std::sort(names.begin(), names.end());
    return ok;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};

}  // namespace

void runDocumentLoop(const ConversionArguments& arguments, const TargetConverterFactory& makeConverter,
                     long& documentsProcessed) {
    documentsProcessed = 0;
    // Records are written one call each; the stream gathers them into large blocks.
    // The buffer is declared first so that it outlives the stream on every path.
    std::vector<char> outputBuffer(1 << 20);
    std::unique_ptr<std::FILE, FileCloser> output(std::fopen(arguments.second.c_str(), "wb"));
    if (!output) raiseFailure(7);
    std::setvbuf(output.get(), outputBuffer.data(), _IOFBF, outputBuffer.size());

    std::unique_ptr<TargetConverter> converter = makeConverter(arguments.third, output.get());

    XmlDocument document;
    HRESULT created = XmlDocument::create(document);
    if (created != status::kOk) {
        rememberCreationStatus(created);
        raiseFailure(1);
    }
    document.setAsync(false);
    if (!arguments.validate) document.setValidateOnParse(false);

    const std::string directory = directoryWithSeparator(arguments.first);
    std::vector<std::string> names;
    if (!listInputDocuments(directory, names)) raiseFailure(8);

    writeOutLine("Processing document...");
    if (converter->startOutput() != 0) raiseFailure(9);

    for (const std::string& name : names) {
        std::string path = directory + name;
        if (path.size() > TargetConverter::kMaxDocumentPathLength) {
            writeErrLine("Error - Document path longer than " +
                         std::to_string(TargetConverter::kMaxDocumentPathLength) + " characters: " + path);
            raiseFailure(5);
        }
        if (!document.load(path)) {
            writeErrLine("Parsing Error");
            reportParseError(document.parseError());
            raiseFailure(2);
        }
        if (arguments.validate) {
            ParseError result = document.validate();
            if (result.failed()) {
                writeErrLine("Validation Error");
                reportParseError(result);
                raiseFailure(3);
            }
        }
        writeOutLine(path);
        if (converter->processDocument(document) != 0) raiseFailure(5);
        ++documentsProcessed;
    }

    if (converter->finishOutput() != 0) raiseFailure(9);
    converter.reset();
    // A record that never reached the file must not pass for a complete output.
    bool flushed = std::fflush(output.get()) == 0 && std::ferror(output.get()) == 0;
    bool closed = std::fclose(output.release()) == 0;
    if (!flushed || !closed) {
        writeErrLine("Error - Failure in writing output file " + arguments.second + ": " + std::strerror(errno));
        raiseFailure(5);
    }
}
