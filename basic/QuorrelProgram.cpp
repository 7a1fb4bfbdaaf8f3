/*
 * Turns the command line into a QuorrelSettings, has one QuorrelRun do the conversion and maps the
 * outcome to exit status 0 or 1. The checks go in order: environment variable, arguments,
 * conflicting options, XML environment. Each can end the program before convert() is reached, so a
 * refused call touches no output file. Failures of the run come back as codes, which are turned
 * into messages here.
 */
#include "basic/QuorrelProgram.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "basic/BasicArguments.h"
#include "basic/QuorrelRun.h"
#include "common/Console.h"
#include "common/Frame.h"

namespace {

constexpr std::string_view kUsage = "Usage: Quorrel InputFile.CSV OutputFile.XML options or Quorrel -h";

// Arguments are counted without the program name.
ArgumentOutcome checkArguments(const std::vector<std::string_view>& args, QuorrelSettings& settings) {
    // The callback returns false for a letter it does not know. For -s the name starts after two
    // characters: -sorders.xsd gives orders.xsd, a bare -s an empty name.
    ArgumentOutcome outcome = checkBasicArguments(args, 6, kUsage, quorrelHelpText(), [&](char letter, std::string_view option) {
        switch (letter) {
            case 'o': settings.omitSchemaDeclaration = true; return true;
            case 's': settings.schemaFileName = std::string(option.substr(2)); return true;
            case 'v': settings.validate = true; return true;
            default: return false;
        }
    });
    if (outcome == ArgumentOutcome::Run) {
        settings.inputPath = std::string(args[0]);
        settings.outputPath = std::string(args[1]);
    }
    return outcome;
}

}  // namespace

std::string quorrelHelpText() {
    return "Converts an input comma separated value file  \n"
           "into an output XML document in Row/ColumnXX format. \n"
           "\n"
           "Arguments:\n"
           "  InputFile.CSV    Input CSV file\n"
           "  OutputFile.XML   Output XML instance document\n"
           "\n"
           "Options:\n"
           "  -v     Validate instance document\n"
           "  -sName Use Name instead of default schema file\n"
           "  -o     Omit schema declaration from instance document\n"
           "  -h     Display this message and exit with no action\n"
           "\n"
           "Copyright (c) 2026 the authors of this converter tool set. All rights reserved.\n"
           "Written by the converter tool set team.\n"
           "\n"
           "\n"
           "\n"
           "\n"
           "\n";
}

// TAVSCHEMAS is joined to the file name without a separator, so its value has to end with one:
// /schemas/ and a.xsd give /schemas/a.xsd.
int runQuorrelProgram(int argc, char** argv) {
    // The schema variable is needed for every run, help included.
    const char* schemas = std::getenv("TAVSCHEMAS");
    if (schemas == nullptr) {
        writeErrLine("Error - TAVSCHEMAS not set");
        return 1;
    }
    // Leaves out argv[0]; with argc 0 both ends are argv and the list is empty.
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    QuorrelSettings settings;
    switch (checkArguments(args, settings)) {
        case ArgumentOutcome::ExitSuccess: return 0;
        case ArgumentOutcome::ExitFailure: return 1;
        case ArgumentOutcome::Run: break;
    }
    // With -o the run puts no schema location into the document, so -v would find no schema named
    // there.
    if (settings.omitSchemaDeclaration && settings.validate) {
        writeErrLine("-o and -v Options are not compatible");
        return 1;
    }
    // No length limits: the name and the location are held in strings.
    settings.schemaLocation = std::string(schemas) + settings.schemaFileName;

    // Lives until the function returns, so it outlasts the run and the document made in it.
    XmlEnvironment environment;
    if (!environment.started()) {
        writeErrLine("Failed to initialize COM environment");
        return 1;
    }
    QuorrelRun run(settings);
    int result = runProtected([&] { run.convert(); },
                              [&](FailureCode code) {
                                  switch (code.value) {
                                      case 1: reportDocumentCreationFailure(lastCreationStatus()); break;
                                      case 3: writeErrLine("Failure in opening input file " + settings.inputPath); break;
                                      case 4: writeErrLine("Error in reading input file " + settings.inputPath); break;
                                      // Code 5 needs no text here: the failure carries the
                                      // validation report in its lines.
                                      case 5: break;
                                      default: reportUnexpectedCode(code); break;
                                  }
                              });
    if (result != 0) {
        writeErrLine("Abnormal Termination");
        return 1;
    }
    writeOutLine("Number of CSV rows read: " + std::to_string(run.rowCount()));
    return 0;
}
