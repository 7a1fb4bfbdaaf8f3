#include "common/Frame.h"

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/CodePage.h"
#include "common/Console.h"
#include "common/Diagnostics.h"
#include "common/XmlErrors.h"

namespace {

HRESULT& creationStatus() {
    static HRESULT s = status::kFail;
    return s;
}

constexpr std::string_view kHelpOption = "  -h   Display this message and exit with no action\n\n";
constexpr std::string_view kCopyright =
    "Copyright (c) 2026 the authors of this converter tool set. All rights reserved.\n";
constexpr std::string_view kAuthor = "Written by the converter tool set team.\n";

enum class ArgumentOutcome { Run, ExitSuccess, ExitFailure };

// The argument rules shared by the two description-driven frames.
ArgumentOutcome checkArguments(const ProgramText& text, const std::vector<std::string>& args, bool& validate) {
    if (args.size() == 1 && args[0] == "-h") {
        writeOut(helpText(text));
        writeOut("\n\n");
        return ArgumentOutcome::ExitSuccess;
    }
    if (args.size() < 3 || args.size() > 6) {
        writeOutLine(text.usage);
        return ArgumentOutcome::ExitFailure;
    }
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option.empty() || option[0] != '-') {
            writeOutLine(text.usage);
            return ArgumentOutcome::ExitFailure;
        }
        char letter = option.size() > 1 ? option[1] : '\0';
        if (letter == 'h') {
            writeOut(helpText(text));
            writeOut("\n");
            return ArgumentOutcome::ExitSuccess;
        }
        if (letter != 'v') {
            writeOutLine(text.usage);
            return ArgumentOutcome::ExitFailure;
        }
        validate = true;
    }
    return ArgumentOutcome::Run;
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

}  // namespace

std::string directoryWithSeparator(const std::string& directory) {
    if (directory.empty()) return std::string(".") + kPathSeparator;
    if (directory.back() == kPathSeparator) return directory;
    return directory + kPathSeparator;
}

std::string helpText(const ProgramText& text) {
    std::string help;
    help.append(text.usage);
    help.append(text.description);
    help.append(kHelpOption);
    help.append(kCopyright);
    help.append(kAuthor);
    help.append("\n");
    // The program's name and the (blank) warranty notice close the text with a line end.
    help.append(text.name);
    help.append(" \n");
    return help;
}

XmlEnvironment::XmlEnvironment() {
    // Every loaded document is a tree of many small blocks that is freed as a whole
    // before the next one is built. glibc's fast bins would keep those blocks
    // unmerged and make later large requests merge them all at once; without fast
    // bins they merge as they are freed, which is cheaper for this pattern.
    mallopt(M_MXFAST, 0);
    if (!CodePage::initialize()) return;
    xmlsupport::initializeLibrary();
    started_ = true;
}

XmlEnvironment::~XmlEnvironment() = default;

void rememberCreationStatus(HRESULT s) { creationStatus() = s; }
HRESULT lastCreationStatus() { return creationStatus(); }

void reportUnexpectedCode(FailureCode code) {
    std::string line = "Unexpected char exception ";
    line.push_back(static_cast<char>(code.value));
    writeErrLine(line);
}

void reportDocumentCreationFailure(HRESULT s) {
    writeErrLine("Failed to create Document instance");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "HRESULT = %x", static_cast<unsigned>(s));
    writeErrLine(buffer);
}

int runProtected(const std::function<void()>& body, const std::function<void(FailureCode)>& onFailure) {
    try {
        body();
        return 0;
    } catch (FailureCode code) {
        onFailure(code);
    } catch (const ComError& error) {
        reportComError(error);
    } catch (const std::bad_alloc&) {
        writeErrLine("Error - not enough memory to go on");
    } catch (const std::exception& e) {
        writeErrLine(std::string("Error - ") + e.what());
    }
    return 1;
}

int runXmlToLegacyFrame(const ProgramText& text, int argc, char** argv,
                        const std::function<void(const ConversionArguments&, long&)>& conversion) {
    std::vector<std::string> args = argumentsOf(argc, argv);
    ConversionArguments parsed;
    switch (checkArguments(text, args, parsed.validate)) {
        case ArgumentOutcome::ExitSuccess: return 0;
        case ArgumentOutcome::ExitFailure: return 1;
        case ArgumentOutcome::Run: break;
    }
    // The input directory is held with a separator appended: 126 characters at most.
    if (args[0].size() > 126) {
        reportBufferOverflow("main");
        return 1;
    }
    parsed.first = args[0];
    parsed.second = args[1];
    parsed.third = args[2];

    long documents = 0;
    int result;
    {
        XmlEnvironment environment;
        if (!environment.started()) {
            writeErrLine("Failed to initialize COM environment");
            return 1;
        }
        result = runProtected([&] { conversion(parsed, documents); },
                              [&](FailureCode code) {
                                  switch (code.value) {
                                      case 1: reportDocumentCreationFailure(lastCreationStatus()); break;
                                      case 2: case 3: case 4: case 5: break;
                                      case 7: writeErrLine("Failure in opening output file " + parsed.second); break;
                                      case 8:
                                          writeErrLine("Failure in opening input directory " +
                                                       directoryWithSeparator(parsed.first));
                                          break;
                                      case 9:
                                          if (text.name == "Ostrel") break;
                                          reportUnexpectedCode(code);
                                          break;
                                      default: reportUnexpectedCode(code); break;
                                  }
                              });
    }
    writeOutLine(std::to_string(documents) + " Documents Processed");
    writeOutLine(result == 0 ? "Normal completion" : "Abnormal Termination");
    return result;
}

int runLegacyToXmlFrame(const ProgramText& text, int argc, char** argv,
                        const std::function<int(const ConversionArguments&)>& conversion) {
    std::vector<std::string> args = argumentsOf(argc, argv);
    ConversionArguments parsed;
    switch (checkArguments(text, args, parsed.validate)) {
        case ArgumentOutcome::ExitSuccess: return 0;
        case ArgumentOutcome::ExitFailure: return 1;
        case ArgumentOutcome::Run: break;
    }
    // The output directory is held with a separator appended: 126 characters at most.
    if (args[1].size() > 126) {
        reportBufferOverflow("main");
        return 1;
    }
    parsed.first = args[0];
    parsed.second = args[1];
    parsed.third = args[2];

    int result;
    {
        XmlEnvironment environment;
        if (!environment.started()) {
            writeErrLine("Failed to initialize COM environment");
            return 1;
        }
        result = runProtected(
            [&] {
                if (conversion(parsed) != 0) raiseFailure(6);
            },
            [](FailureCode code) {
                switch (code.value) {
                    case 1: case 3: case 4: case 6: break;
                    default: reportUnexpectedCode(code); break;
                }
            });
    }
    writeOutLine(result == 0 ? "Normal completion" : "Abnormal Termination");
    return result;
}
