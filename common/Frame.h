#pragma once
// The frame every program runs in: argument checking, help and usage texts, start
// and stop of the XML environment, the protected region and the closing lines.
#include <functional>
#include <string>
#include <string_view>

#include "common/ComError.h"
#include "common/FailureCode.h"

// Texts of one description-driven program.
struct ProgramText {
    std::string_view name;         // "Caddow"
    std::string_view usage;        // usage text without its line end
    std::string_view description;  // description block of the help text
};

// The positional arguments and the validate flag of a description-driven program.
struct ConversionArguments {
    std::string first;   // input directory or input file
    std::string second;  // output file or output directory
    std::string third;   // File Description Document (or its directory)
    bool validate = false;
};

// The full help text of a description-driven program (without the extra line ends
// that the argument rules add when printing it).
std::string helpText(const ProgramText& text);

// Starts the XML environment (locale code page, parser) and stops it on destruction.
class XmlEnvironment {
public:
    XmlEnvironment();
    ~XmlEnvironment();
    XmlEnvironment(const XmlEnvironment&) = delete;
    XmlEnvironment& operator=(const XmlEnvironment&) = delete;
    [[nodiscard]] bool started() const noexcept { return started_; }

private:
    bool started_ = false;
};

// Runs `body` and turns what it throws into an exit status: 0 when it returned,
// 1 after a FailureCode (handed to `onFailure`, which prints the program's message
// for it) or a ComError (printed with reportComError). Anything else that escapes
// (memory exhaustion, say) is printed as one "Error - " line and gives 1 as well.
int runProtected(const std::function<void()>& body, const std::function<void(FailureCode)>& onFailure);

// "Unexpected char exception " followed by the code as one raw byte.
void reportUnexpectedCode(FailureCode code);
// "Failed to create Document instance" and the "HRESULT = x" line.
void reportDocumentCreationFailure(HRESULT status);

// XML-to-legacy frame (Ostrel, Sember, Toskel). `conversion` runs the document loop
// and keeps `documentsProcessed` up to date, so that the count line is right after
// a failure too.
int runXmlToLegacyFrame(const ProgramText& text, int argc, char** argv,
                        const std::function<void(const ConversionArguments&, long& documentsProcessed)>& conversion);

// Legacy-to-XML frame (Vastrin, Lirran, Caddow). `conversion` constructs the converter
// and runs it; a returned 1 raises failure code 6.
int runLegacyToXmlFrame(const ProgramText& text, int argc, char** argv,
                        const std::function<int(const ConversionArguments&)>& conversion);

// The status a document creation reported, carried by failure code 1 to the frame.
void rememberCreationStatus(HRESULT status);
HRESULT lastCreationStatus();

// The directory separator: paths are built by appending it to directory arguments.
inline constexpr char kPathSeparator = '/';

// A directory argument with the separator appended unless it already ends with one.
// An empty argument stands for the working directory ("./"): appending the
// separator alone would name the root of the file system instead.
std::string directoryWithSeparator(const std::string& directory);
