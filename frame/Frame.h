// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one frame all nine programs run in. Each program describes itself in a table:
// its texts, its argument rules and what its failure codes mean. The frame checks the
// arguments against the table, prints help and usage, starts the XML environment, runs
// the program's conversion in a protected region, prints every failure that reaches it
// (its lines, then the table's message for its code) and the closing lines, and
// returns the exit status.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "failure/Reporter.h"
#include "frame/ArgumentCheck.h"

// What the command line gave: the positional arguments and the options seen; and where
// the run reports (the frame's console).
class ProgramArguments {
public:
    const std::string& positional(std::size_t index) const { return positional_.at(index); }
    std::size_t positionalCount() const noexcept { return positional_.size(); }
    bool option(char letter) const noexcept { return seen_.find(letter) != std::string::npos; }
    // The text after the letter of the last option of that letter ("-sName" gives "Name").
    std::string optionValue(char letter) const;
    bool validate() const noexcept { return option('v'); }
    // The number of threads a run may use: "-jN" gives N (more than the machine's cores
    // count as its cores); 1 without it.
    unsigned jobs() const;
    // Where the run's progress lines, warnings and failures go.
    Reporter& reporter() const;

    std::vector<std::string> positional_;
    std::string seen_;
    std::vector<std::pair<char, std::string>> values_;
    Reporter* reporter_ = nullptr;
};

// What the frame prints for a failure code before the closing lines. A null message
// prints nothing (the failure's own lines said it); otherwise the message is followed
// by the positional argument `argument` (with the path separator appended when
// `asDirectory`).
struct FailureMeaning {
    int code;
    const char* message;
    int argument;
    bool asDirectory;
};

enum class HelpLayout {
    // usage, description, the -h line, copyright, program name: lone "-h" adds two
    // empty lines, "-h" among the options one.
    DescriptionDriven,
    // the help body with copyright and empty lines: lone "-h" prints the usage line and
    // an empty line before it; any other lone argument is a usage error.
    Basic,
};

enum class Closing {
    // "<n> Documents Processed", then "Normal completion" or "Abnormal Termination",
    // on standard output, whatever happened.
    DocumentCount,
    // "Normal completion" or "Abnormal Termination" on standard output.
    Completion,
    // `countLabel` and the count on standard output after success; "Abnormal
    // Termination" on standard error after a failure.
    RowCount,
};

struct ProgramTable {
    std::string_view name;
    std::string_view usage;        // without its line end
    std::string_view description;  // the description block, or the body of a Basic help text
    HelpLayout help;
    std::size_t minArguments;  // the positional arguments; options follow them
    std::size_t maxArguments;
    std::string_view optionLetters;        // besides "h"
    std::string_view valueOptions;         // of those, the ones whose rest is a value
    std::string_view incompatibleOptions;  // two letters that may not be given together
    std::string_view incompatibleMessage;
    int lengthCheckedArgument;     // a directory argument of at most 126 characters, or -1
    const char* requiredVariable;  // an environment variable every run needs, or null
    std::string_view missingVariableMessage;
    std::span<const FailureMeaning> failures;
    Closing closing;
    std::string_view countLabel;
    // The conversion; it throws a Failure (or a ComError) when it fails, and keeps
    // `count` (documents or rows) up to date for the closing line.
    void (*run)(const ProgramArguments& arguments, long& count);
    // Options (of optionLetters) that make room: arguments beyond maxArguments are
    // accepted when one of these is among them and every argument after the positional
    // ones is an option of the program.
    std::string_view roomOptions = {};
    // When not 0, the exit status of a run that ends normally with a count above zero
    // (for a program whose closing lines show no count).
    int countedStatus = 0;
    // What each positional argument names, for the note of a failure about arguments
    // out of place (argumentNote); none: no note.
    std::span<const ArgumentKind> argumentKinds = {};
    // Arguments after the first minArguments that do not begin with "-" are positional
    // too (a list of input files), up to maxArguments in all; the options follow them.
    bool morePositional = false;
    // Options (of valueOptions) whose value is a count of at least 1 ("-j8"); one
    // without digits, or with anything else after them, is a usage error.
    std::string_view countOptions = {};
};

// The help text as the table gives it (without the line ends printing adds).
std::string helpText(const ProgramTable& table);
// What "--version" prints: "<name> (tavconv) <version of the package>".
std::string versionLine(const ProgramTable& table);

// The whole program: returns the exit status.
int runProgram(const ProgramTable& table, int argc, char** argv);

using ConversionRun = void (*)(const ProgramArguments& arguments, long& count);

// The tables of the description-driven programs: arguments input directory, output
// file and description (XML to legacy; `startsOutput` for the programs whose start and
// finish of the output, an interchange envelope or a header line, fail with code 9), or input file, output directory
// and description (legacy to XML), and the options "-v" and "-jN" (which makes room
// for itself).
ProgramTable xmlToLegacyProgram(std::string_view name, std::string_view usage, std::string_view description,
                                ConversionRun run, bool startsOutput = false);
// `descriptionDirectory`: the third argument is the directory of the descriptions (Vastrin).
ProgramTable legacyToXmlProgram(std::string_view name, std::string_view usage, std::string_view description,
                                ConversionRun run, bool descriptionDirectory = false);
