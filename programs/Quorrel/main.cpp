// SPDX-License-Identifier: Apache-2.0
// Quorrel: CSV file to Row/Column XML document.
#include <cstdlib>

#include "frame/Frame.h"
#include "row_column/QuorrelRun.h"

namespace {

// Connects the CSV-to-Row/Column conversion to the shared frame through one constant table. main
// passes kQuorrel to the frame; the table declares the options, the environment variable and the
// failure texts that go with run. run turns the arguments into settings, works out the schema
// location and starts the conversion, which gets the row count by reference.
constexpr std::string_view kUsage = "Usage: Quorrel InputFile.CSV OutputFile.XML options or Quorrel -h";
constexpr std::string_view kHelp =
    "Converts an input comma separated value file  \n"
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
    "  -h     Display this message and exit with no action\n";

// The two input failures carry index 0, the position of the input file in run; the validation
// entry has no text and carries -1.
constexpr FailureMeaning kFailures[] = {
    {quorrel_code::kInputNotOpened, "Failure in opening input file ", 0, false},
    {quorrel_code::kReadError, "Error in reading input file ", 0, false},
    {quorrel_code::kNotValid, nullptr, -1, false},
};

void run(const ProgramArguments& arguments, long& rows) {
    QuorrelSettings settings;
    settings.inputPath = arguments.positional(0);
    settings.outputPath = arguments.positional(1);
    settings.validate = arguments.validate();
    settings.omitSchemaDeclaration = arguments.option('o');
    // The location is TAVSCHEMAS and the file name joined with no separator: `/s/` without -s
    // gives `/s/CSVFile.xsd`, while `/s` would give `/sCSVFile.xsd`. It is built even with -o, so
    // the variable must be set in every run: a std::string must not be made from a null pointer.
    const std::string schemaFile = arguments.option('s') ? arguments.optionValue('s') : std::string("CSVFile.xsd");
    // No length limits: the name and the location are held in strings.
    settings.schemaLocation = std::string(std::getenv("TAVSCHEMAS")) + schemaFile;
    QuorrelRun(settings, rows, arguments.reporter()).convert();
}

constexpr ArgumentKind kArguments[] = {ArgumentKind::InputFile, ArgumentKind::OutputFile};

// The letters must agree with those run asks for: `osv` are the options, `s` the one that brings a
// value (-sName), and `ov` the pair that the message after it rules out together.
constexpr ProgramTable kQuorrel{"Quorrel",
                                kUsage,
                                kHelp,
                                HelpLayout::Basic,
                                2,
                                6,
                                "osv",
                                "s",
                                "ov",
                                "-o and -v Options are not compatible",
                                -1,
                                "TAVSCHEMAS",
                                "Error - TAVSCHEMAS not set",
                                kFailures,
                                Closing::RowCount,
                                "Number of CSV rows read: ",
                                run,
                                {},
                                0,
                                kArguments};

}  // namespace

int main(int argc, char** argv) { return runProgram(kQuorrel, argc, argv); }
