// SPDX-License-Identifier: Apache-2.0
// Which argument is which: the note about positional arguments held against what a
// program expects of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/ArgumentCheck.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// Each of these arrays goes with the usage line of the same program below. Entry i is the kind
// expected of the i-th word after the program name, and the expected notes quote that word, as in
// "argument 1 (InputFile.CSV)". A change to the order of one needs the same change in the other.
constexpr ArgumentKind kCaddow[] = {ArgumentKind::InputFile, ArgumentKind::OutputDirectory, ArgumentKind::Description};
constexpr ArgumentKind kSember[] = {ArgumentKind::InputDirectory, ArgumentKind::OutputFile, ArgumentKind::Description};
// The third kind differs from Caddow's: here an XML file in that place is reported as a file,
// while a path that names nothing, such as "x-", passes as a prefix.
constexpr ArgumentKind kVastrin[] = {ArgumentKind::InputFile, ArgumentKind::OutputDirectory,
                                     ArgumentKind::DescriptionDirectory};
constexpr ArgumentKind kPallix[] = {ArgumentKind::InputDocument, ArgumentKind::OutputFile};
constexpr std::string_view kCaddowUsage =
    "Usage: Caddow InputFile.CSV OutputDirectory FileDescriptionDocument.xml options \nor Caddow -h";
// Two blanks stand before the third word, yet the expected note still calls argument 3
// FileDescriptionDocument.xml, so a run of blanks has to count as one separator.
constexpr std::string_view kSemberUsage =
    "Usage: Sember InputDirectory OutputFile.CSV  FileDescriptionDocument.xml options \nor Sember -h";
constexpr std::string_view kVastrinUsage =
    "Usage: Vastrin InputFile.x12 OutputDirectory FileDescriptionDocumentPath options \nor Vastrin -h";
constexpr std::string_view kPallixUsage = "Usage: Pallix InputFile.XML OutputFile.CSV options or Pallix -h";

TEST(ArgumentNote, NamesArgumentsOutOfPlaceAndTheOrderThatFits) {
    TempDir dir;
    writeFile(dir / "in.csv", "a,b\n");
    // An XML document after a byte-order mark and blanks.
    writeFile(dir / "d.xml", "\xEF\xBB\xBF \n<CSVFileDescription/>");
    // The blank in the name makes the proposed command quote this path, while the paths in the
    // clauses before it stay unquoted.
    writeFile(dir / "my file.csv", "a\n");
    std::filesystem::create_directory(dir / "out");
    // Nothing is created at `none`, nor at the "o.csv" and "x-" paths used in the cases.
    const std::string in = dir / "in.csv", out = dir / "out", d = dir / "d.xml", spaced = dir / "my file.csv",
                      none = dir / "none";
    struct Case {
        std::string what;
        std::string_view program, usage;
        std::span<const ArgumentKind> kinds;
        // May hold more entries than `kinds`: the first case passes "-v" after three positional
        // arguments and expects no note.
        std::vector<std::string> args;
        // The whole expected text, with an empty string for no note. Clauses come in argument
        // order, joined by "; ", and the fix ends the note only when some order of the arguments
        // fits. With {d, out, in}, `out` already fits place 2 and gets no clause, and the order
        // in, out, d gives the fix. With {out, out, d} no argument can serve as the input file, so
        // only the clause remains.
        std::string note;
    };
    const std::vector<Case> cases = {
        {"every argument in its place", "Caddow", kCaddowUsage, kCaddow, {in, out, d, "-v"}, ""},
        {"an argument that names nothing is the failure's to tell",
         "Caddow",
         kCaddowUsage,
         kCaddow,
         {none, out, d},
         ""},
        {"input and description swapped",
         "Caddow",
         kCaddowUsage,
         kCaddow,
         {d, out, in},
         "argument 1 (InputFile.CSV), " + d + ", is an XML document; argument 3 (FileDescriptionDocument.xml), " + in +
             ", is not XML; fix: Caddow " + in + " " + out + " " + d},
        {"an argument the shell must get quoted",
         "Caddow",
         kCaddowUsage,
         kCaddow,
         {out, spaced, d},
         "argument 1 (InputFile.CSV), " + out + ", is a directory; argument 2 (OutputDirectory), " + spaced +
             ", is a file; fix: Caddow '" + spaced + "' " + out + " " + d},
        // No other order fits: only what the failure's message cannot tell.
        {"an input directory that is a file", "Sember", kSemberUsage, kSember, {in, dir / "o.csv", d}, ""},
        {"an input file that is a directory, given twice",
         "Caddow",
         kCaddowUsage,
         kCaddow,
         {out, out, d},
         "argument 1 (InputFile.CSV), " + out + ", is a directory"},
        {"an output file that is a directory",
         "Pallix",
         kPallixUsage,
         kPallix,
         {d, out},
         "argument 2 (OutputFile.CSV), " + out + ", is a directory"},
        {"a description that is not XML",
         "Sember",
         kSemberUsage,
         kSember,
         {out, dir / "o.csv", in},
         "argument 3 (FileDescriptionDocument.xml), " + in + ", is not XML"},
        {"a description directory that is a file",
         "Vastrin",
         kVastrinUsage,
         kVastrin,
         {in, out, d},
         "argument 3 (FileDescriptionDocumentPath), " + d + ", is a file"},
        {"a description directory that is a prefix", "Vastrin", kVastrinUsage, kVastrin, {in, out, dir / "x-"}, ""},
        {"an input document that is not XML",
         "Pallix",
         kPallixUsage,
         kPallix,
         {in, dir / "o.csv"},
         "argument 1 (InputFile.XML), " + in + ", is not XML"},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so this label is what tells which case
        // failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(argumentNote(c.program, c.usage, c.kinds, c.args), c.note);
    }
}

}  // namespace
