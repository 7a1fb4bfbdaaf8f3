/*
 * Runs one conversion from the command line and turns its outcome into an exit status.
 * checkArguments fills the settings or ends the program early with the usage or help text. The
 * conversion then runs inside runProtected, whose second callback picks a message by failure code.
 * A good run closes with the row count, a failed one with a fixed error line.
 */
#include "basic/PallixProgram.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "basic/BasicArguments.h"
#include "basic/PallixRun.h"
#include "common/Console.h"
#include "common/Frame.h"

namespace {

constexpr std::string_view kUsage = "Usage: Pallix InputFile.XML OutputFile.CSV options or Pallix -h";

// Arguments are counted without the program name.
ArgumentOutcome checkArguments(const std::vector<std::string_view>& args, PallixSettings& settings) {
    // Four arguments are the two paths and up to two options, so "-v -h" is accepted and prints
    // the help.
    ArgumentOutcome outcome = checkBasicArguments(args, 4, kUsage, pallixHelpText(), [&](char letter, std::string_view) {
        if (letter != 'v') return false;
        settings.validate = true;
        return true;
    });
    // The paths are copied only for Run; with another outcome args may hold fewer than two
    // entries.
    if (outcome == ArgumentOutcome::Run) {
        settings.inputPath = std::string(args[0]);
        settings.outputPath = std::string(args[1]);
    }
    return outcome;
}

}  // namespace

// checkBasicArguments prints one more line end after this text.
std::string pallixHelpText() {
    return "Converts an input XML document in Row/ColumnXX \n"
           "format into an output comma separated value file. \n"
           "\n"
           "Arguments:\n"
           "  InputFile.XML    Input XML instance document\n"
           "  OutputFile.CSV   Output CSV file\n"
           "\n"
           "Options:\n"
           "  -v   Validate instance document\n"
           "  -h   Display this message and exit with no action\n"
           "\n"
           "Copyright (c) 2026 the authors of this converter tool set. All rights reserved.\n"
           "Written by the converter tool set team.\n"
           "\n"
           "\n"
           "\n"
           "\n"
           "\n";
}

int runPallixProgram(int argc, char** argv) {
    // Leaves out the program name. With argc 0 both ends are argv itself and the list is empty.
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    PallixSettings settings;
    switch (checkArguments(args, settings)) {
        case ArgumentOutcome::ExitSuccess: return 0;
        case ArgumentOutcome::ExitFailure: return 1;
        case ArgumentOutcome::Run: break;
    }

    // Declared before the run and so destroyed after it. Help and usage errors return above
    // without starting it.
    XmlEnvironment environment;
    if (!environment.started()) {
        writeErrLine("Failed to initialize COM environment");
        return 1;
    }
    // Lives outside the callback so that rowCount() can be read after the conversion.
    PallixRun run(settings);
    int result = runProtected([&] { run.convert(); },
                              [&](FailureCode code) {
                                  switch (code.value) {
                                      case 1: reportDocumentCreationFailure(lastCreationStatus()); break;
                                      // These codes add no line of their own here.
                                      case 2: case 4: case 5: break;
                                      case 3: writeErrLine("Failure in opening output file " + settings.outputPath); break;
                                      default: reportUnexpectedCode(code); break;
                                  }
                              });
    if (result != 0) {
        writeErrLine("Abnormal Termination");
        return 1;
    }
    writeOutLine("Number of CSV rows written: " + std::to_string(run.rowCount()));
    return 0;
}
