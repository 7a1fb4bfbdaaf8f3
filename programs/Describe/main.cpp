// SPDX-License-Identifier: Apache-2.0
// Describe: the XML Schema of a description's documents, and first descriptions written
// from samples (a CSV file with a header line, X12 interchanges).
#include <limits>
#include <string_view>
#include <vector>

#include "describe/DescribeUses.h"
#include "frame/Frame.h"

namespace {

// Picks one of three uses from the first argument and runs it through the shared frame. main looks
// at argv[1] itself, and tableFor answers with the table whose run function, argument limits and
// last flag suit that use. The frame is still given the full argument list, so the use word stays
// positional 0 and the run functions read their own arguments from 1 on. The work itself is done
// by the describe_uses functions.
constexpr std::string_view kUsage =
    "Usage: Describe schema FileDescriptionDocument.xml Schema.xsd\n"
    "or Describe csv Sample.csv FileDescriptionDocument.xml\n"
    "or Describe x12 DescriptionDirectory/ Interchange.x12 [more.x12 ...]\n"
    "or Describe -h";
constexpr std::string_view kDescription =
    "\nWrites the XML Schema of the documents of a File Description Document, or a\n"
    "first File Description Document with its schema from a sample\n\n"
    "Uses:\n"
    "  schema   the schema of the documents that the description's programs write\n"
    "           and read, written to Schema.xsd\n"
    "  csv      a description of the CSV file's layout (its first line names the\n"
    "           columns), and its schema beside it (the description's name, .xsd)\n"
    "  x12      for every kind of transaction set in the interchanges, the\n"
    "           description Vastrin looks for in the directory\n"
    "           (GS02-GS01-ST01-GS08.xml) and its schema beside it; a description\n"
    "           that exists is left alone\n\n"
    "Files that exist are never written over, except the one named as the output\n\n"
    "Options:\n";

// Arguments: the use, then its own (the x12 use takes any number of interchanges).
constexpr std::size_t kUseArguments = 3;
// Added to kUseArguments, so the maximum set for x12 is 3 + 1000 = 1003.
constexpr std::size_t kMostInterchanges = 1000;

void runSchema(const ProgramArguments& arguments, long&) {
    describe_uses::writeSchema(arguments.positional(1), arguments.positional(2));
}

void runCsv(const ProgramArguments& arguments, long&) {
    describe_uses::describeCsv(arguments.positional(1), arguments.positional(2));
}

void runX12(const ProgramArguments& arguments, long&) {
    // Position 0 is the use word and 1 the directory, so interchanges start at 2: `x12 dir/ a.x12
    // b.x12` has a count of 4 and collects positions 2 and 3, in the order given.
    std::vector<std::string> interchanges;
    for (std::size_t i = 2; i < arguments.positionalCount(); ++i) interchanges.push_back(arguments.positional(i));
    describe_uses::describeX12(arguments.positional(1), interchanges);
}

// The fields are filled by position, so their order must follow ProgramTable's declaration. The
// parameters are what differs between the uses; the texts are shared, so each table carries the
// same usage and description.
constexpr ProgramTable table(ConversionRun run, std::size_t minArguments, std::size_t maxArguments,
                             bool morePositional) {
    return ProgramTable{"Describe",
                        kUsage,
                        kDescription,
                        HelpLayout::DescriptionDriven,
                        minArguments,
                        maxArguments,
                        "",
                        "",
                        "",
                        "",
                        -1,
                        nullptr,
                        "",
                        {},
                        Closing::Completion,
                        "",
                        run,
                        {},
                        0,
                        {},
                        morePositional};
}

// Without a use word every call but the help is a usage error: no count of arguments
// reaches the minimum.
void noUse(const ProgramArguments&, long&) {}

// The word must match exactly, case included, and must come first: `-h` or an unknown word gets
// kNoUse. The tables are static because a reference to one is returned and has to outlive the
// call.
const ProgramTable& tableFor(std::string_view use) {
    constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();
    static constexpr ProgramTable kSchema = table(runSchema, kUseArguments, kUseArguments, false);
    static constexpr ProgramTable kCsv = table(runCsv, kUseArguments, kUseArguments, false);
    static constexpr ProgramTable kX12 = table(runX12, kUseArguments, kUseArguments + kMostInterchanges, true);
    static constexpr ProgramTable kNoUse = table(noUse, kNever, kNever, false);
    if (use == "schema") return kSchema;
    if (use == "csv") return kCsv;
    if (use == "x12") return kX12;
    return kNoUse;
}

}  // namespace

// With no arguments argv[1] is a null pointer, from which a string_view must not be made, so an
// empty word stands in and selects kNoUse.
int main(int argc, char** argv) { return runProgram(tableFor(argc > 1 ? argv[1] : ""), argc, argv); }
