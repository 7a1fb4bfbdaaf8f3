// SPDX-License-Identifier: Apache-2.0
// Pallix: Row/Column XML document to CSV file.
#include <cstdlib>

#include "frame/Frame.h"
#include "row_column/PallixRun.h"

namespace {

// Connects the Row/Column-to-CSV conversion to the shared frame through one constant table. main
// passes kPallix to the frame; the table holds the texts, the failure meanings, the argument kinds
// and run. run gathers the paths, the validate option and the TAVBOM variable into settings and
// starts the conversion. The row count travels back through the reference that run receives.
constexpr std::string_view kUsage = "Usage: Pallix InputFile.XML OutputFile.CSV options or Pallix -h";
constexpr std::string_view kHelp =
    "Converts an input XML document in Row/ColumnXX \n"
    "format into an output comma separated value file. \n"
    "\n"
    "Arguments:\n"
    "  InputFile.XML    Input XML instance document\n"
    "  OutputFile.CSV   Output CSV file\n"
    "\n"
    "Options:\n"
    "  -v   Validate instance document\n"
    "  -h   Display this message and exit with no action\n";

// The number after the text lines up with a positional index: 1 is the output file, whose opening
// failed. Entries without a text of their own carry nullptr and -1.
constexpr FailureMeaning kFailures[] = {
    {pallix_code::kNotParsed, nullptr, -1, false},
    {pallix_code::kOutputNotOpened, "Failure in opening output file ", 1, false},
    {pallix_code::kNotValid, nullptr, -1, false},
    {pallix_code::kWriteError, nullptr, -1, false},
};

void run(const ProgramArguments& arguments, long& rows) {
    // getenv gives null for an unset variable, so that case becomes an empty string below; the
    // conversion sees no difference between TAVBOM unset and TAVBOM empty.
    const char* byteOrderMark = std::getenv("TAVBOM");
    const PallixSettings settings{arguments.positional(0), arguments.positional(1), arguments.validate(),
                                  byteOrderMark != nullptr ? byteOrderMark : ""};
    PallixRun(settings, rows, arguments.reporter()).convert();
}

// In positional order, matching run: 0 is the XML document, 1 the CSV file.
constexpr ArgumentKind kArguments[] = {ArgumentKind::InputDocument, ArgumentKind::OutputFile};

constexpr ProgramTable kPallix{"Pallix",
                               kUsage,
                               kHelp,
                               HelpLayout::Basic,
                               2,
                               4,
                               "v",
                               "",
                               "",
                               "",
                               -1,
                               nullptr,
                               "",
                               kFailures,
                               Closing::RowCount,
                               "Number of CSV rows written: ",
                               run,
                               {},
                               0,
                               kArguments};

}  // namespace

int main(int argc, char** argv) { return runProgram(kPallix, argc, argv); }
