// SPDX-License-Identifier: Apache-2.0
// The EDI control file: where it is, partners and groups found or added, the nine-digit
// limit, and saving that replaces the file as a whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/Outcome.h"
#include "support/TestSupport.h"
#include "x12/EdiControlFile.h"

namespace {

using testing_support::outcomeOf;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::withoutLocation;
using testing_support::writeFile;

// TAVHOME set to a fresh directory holding `content` as EDIControl.xml, for one test.
class ControlHome {
public:
    // Empty `content` writes no file at all, which leaves TAVHOME pointing at a directory without
    // EDIControl.xml. With `trailingSlash` false the variable ends in the bare directory name, so
    // the code under test has to supply the separator itself.
    explicit ControlHome(const std::string& content, bool trailingSlash = true) {
        if (!content.empty()) writeFile(dir_ / "EDIControl.xml", content);
        const std::string home = dir_.path().string() + (trailingSlash ? "/" : "");
        setenv("TAVHOME", home.c_str(), 1);
    }
    // The variable belongs to the whole process, so it is removed here to keep it from leaking
    // into the next test. It is unset, not restored: a value from before the test is gone. The
    // body runs before `dir_` is destroyed.
    ~ControlHome() { unsetenv("TAVHOME"); }
    // A copy would unset TAVHOME at its own end while the first object still relies on it.
    ControlHome(const ControlHome&) = delete;
    ControlHome& operator=(const ControlHome&) = delete;
    std::string path() const { return dir_ / "EDIControl.xml"; }
    // Reads from disk on each call, so a test can compare the file before and after save().
    std::string content() const { return readFile(path()); }

private:
    TempDir dir_;
};

// It has no XML declaration and no final newline, so a file that was rewritten on saving differs
// from it even if no partner was added.
const std::string kEmpty = "<EDIControl><X12OutboundControl/></EDIControl>";

// Serves both as input and as expected output. Since it puts no white space between the elements,
// an exact comparison also requires that saving does not indent.
std::string partners(const std::string& inside) {
    return "<EDIControl><X12OutboundControl>" + inside + "</X12OutboundControl></EDIControl>";
}

TEST(EdiControlFile, NewPartnersAndGroupsAreAddedAndNumberedFromOne) {
    ControlHome home(kEmpty, false);
    EdiControlFile control;
    control.load();
    EXPECT_EQ(control.path(), home.path());
    // An entry that is not found is created and counted at once, so the first number handed out is
    // 1, not 0.
    EXPECT_EQ(control.selectTradingPartner("TORVALE"), 1);
    // The partner is selected first; the new group then lands inside that partner's element, as
    // the saved text below shows.
    EXPECT_EQ(control.selectFunctionalGroup("TORVALE", "PO"), 1);
    // Nothing reaches the file before it is saved.
    EXPECT_EQ(home.content(), kEmpty);
    control.save();
    // The whole text is compared, which fixes the added declaration, the attribute order and the
    // closing newline as well as the numbers.
    EXPECT_EQ(home.content(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                  partners("<TradingPartner ReceiverID=\"TORVALE\" LastInterchangeNumber=\"1\"><FunctionalGroup "
                           "ReceiverID=\"TORVALE\" FunctionalIDCode=\"PO\" LastGroupNumber=\"1\"/></TradingPartner>") +
                  "\n");
}

TEST(EdiControlFile, ExistingEntriesCountOnTheFirstOfTheirKeys) {
    // The partner keys differ in case or repeat: "torvale" must not match "TORVALE", and of the
    // two exact matches the first, with 41, is the one to count on. Inside it the group for TV
    // shares the code PO but not the receiver.
    ControlHome home(
        partners("<TradingPartner ReceiverID=\"torvale\" LastInterchangeNumber=\"7\"/>"
                 "<TradingPartner ReceiverID=\"TORVALE\" LastInterchangeNumber=\"41\">"
                 "<FunctionalGroup ReceiverID=\"TV\" FunctionalIDCode=\"PO\" LastGroupNumber=\" 9\"/>"
                 "<FunctionalGroup ReceiverID=\"TORVALE\" FunctionalIDCode=\"PO\" LastGroupNumber=\"12\"/>"
                 "</TradingPartner>"
                 "<TradingPartner ReceiverID=\"TORVALE\" LastInterchangeNumber=\"500\"/>"));
    EdiControlFile control;
    control.load();
    EXPECT_EQ(control.selectTradingPartner("TORVALE"), 42);
    // Both keys have to match: the first PO group belongs to TV and is passed over, so 12 becomes
    // 13 and 9 does not become 10.
    EXPECT_EQ(control.selectFunctionalGroup("TORVALE", "PO"), 13);
    control.save();
    const std::string saved = home.content();
    EXPECT_NE(saved.find("ReceiverID=\"torvale\" LastInterchangeNumber=\"7\""), std::string::npos);
    EXPECT_NE(saved.find("ReceiverID=\"TORVALE\" LastInterchangeNumber=\"42\""), std::string::npos);
    // The blank in " 9" survives, which shows that entries that were not selected are written back
    // as read and not reformatted.
    EXPECT_NE(saved.find("ReceiverID=\"TV\" FunctionalIDCode=\"PO\" LastGroupNumber=\" 9\""), std::string::npos);
    EXPECT_NE(saved.find("FunctionalIDCode=\"PO\" LastGroupNumber=\"13\""), std::string::npos);
    EXPECT_NE(saved.find("LastInterchangeNumber=\"500\""), std::string::npos);
}

TEST(EdiControlFile, NumbersStopAtNineDigits) {
    // Each entry sits at an edge: A's partner number is one below the limit, A's group and partner
    // B are on it, and C holds a negative number.
    ControlHome home(
        partners("<TradingPartner ReceiverID=\"A\" LastInterchangeNumber=\"999999998\">"
                 "<FunctionalGroup ReceiverID=\"A\" FunctionalIDCode=\"PO\" LastGroupNumber=\"999999999\"/>"
                 "</TradingPartner><TradingPartner ReceiverID=\"B\" LastInterchangeNumber=\"999999999\"/>"
                 "<TradingPartner ReceiverID=\"C\" LastInterchangeNumber=\"-3\"/>"));
    EdiControlFile control;
    control.load();
    // 999999998 + 1 = 999999999 still has nine digits, so the limit itself is a usable number.
    EXPECT_EQ(control.selectTradingPartner("A"), 999999999);
    // The partner number of A was just raised without trouble; the group has its own counter,
    // already at 999999999, and fails alone. The cast discards the result, as only the failure
    // matters.
    EXPECT_EQ(outcomeOf([&] { static_cast<void>(control.selectFunctionalGroup("A", "PO")); }).errorText,
              "Error - The next group control number after LastGroupNumber 999999999 in " + home.path() +
                  " does not fit nine digits; the control file is left as it is\n");
    EXPECT_EQ(outcomeOf([&] { static_cast<void>(control.selectTradingPartner("B")); }).errorText,
              "Error - The next interchange control number after LastInterchangeNumber 999999999 in " + home.path() +
                  " does not fit nine digits; the control file is left as it is\n");
    // Only the fact of the failure is checked for a negative number, not its wording.
    EXPECT_TRUE(outcomeOf([&] { static_cast<void>(control.selectTradingPartner("C")); }).thrown);
}

TEST(EdiControlFile, FilesThatCannotBeUsed) {
    {
        // The constructor sets TAVHOME, so it has to be unset again afterwards to reach this case.
        // The second unsetenv in the destructor does no harm, since removing an absent variable
        // succeeds.
        ControlHome home("");
        unsetenv("TAVHOME");
        EdiControlFile control;
        EXPECT_EQ(outcomeOf([&] { control.load(); }).errorText, "Error - TAVHOME environment variable not set \n");
    }
    {
        ControlHome home("");
        EdiControlFile control;
        const auto missing = outcomeOf([&] { control.load(); });
        // rfind with position 0 can match only at the start, so this is a prefix test. The rest of
        // the text is left open apart from the reason looked for next.
        EXPECT_EQ(missing.errorText.rfind("Parsing Error of " + home.path() + "\n", 0), 0u) << missing.errorText;
        EXPECT_NE(missing.errorText.find("No such file or directory"), std::string::npos) << missing.errorText;
    }
    {
        // X12OutboundControl is never closed, so the document is not well-formed and fails in
        // parsing.
        ControlHome home("<EDIControl><X12OutboundControl></EDIControl>");
        EdiControlFile control;
        EXPECT_EQ(outcomeOf([&] { control.load(); }).errorText.rfind("Parsing Error of " + home.path() + "\n", 0), 0u);
    }
    {
        // A control file that names a schema is validated against it.
        TempDir schemaDir;
        // The schema allows just X12OutboundControl below the root. The document that follows is
        // well-formed but holds Other, so it can be refused only if the schema is really applied.
        writeFile(schemaDir / "control.xsd",
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"EDIControl\">"
                  "<xs:complexType><xs:sequence><xs:element name=\"X12OutboundControl\"/></xs:sequence>"
                  "</xs:complexType></xs:element></xs:schema>");
        ControlHome home(
            "<EDIControl xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"" +
            (schemaDir / "control.xsd") + "\"><Other/></EDIControl>");
        EdiControlFile control;
        const auto invalid = outcomeOf([&] { control.load(); });
        EXPECT_EQ(invalid.errorText.rfind("Parsing Error of " + home.path() + "\n", 0), 0u) << invalid.errorText;
    }
}

TEST(EdiControlFile, SavingReplacesTheFileAndKeepsItsPermissions) {
    ControlHome home(kEmpty);
    // Read and write for the owner alone is narrower than what a newly created file usually gets,
    // so a replacement that did not take over the old permissions would show up below.
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EdiControlFile control;
    control.load();
    static_cast<void>(control.selectTradingPartner("X"));
    control.save();
    EXPECT_EQ(std::filesystem::status(home.path()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_NE(home.content().find("ReceiverID=\"X\" LastInterchangeNumber=\"1\""), std::string::npos);
    // No temporary file is left beside it.
    std::size_t entries = 0;
    // Counts everything in the directory of the control file; the one entry expected is
    // EDIControl.xml itself.
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(home.path()).parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(EdiControlFile, SavedFilesAreUtf8WhateverTheyDeclared) {
    // A file written back in the encoding it declared (UTF-7 here) might not load again.
    for (const std::string encoding : {"UTF-7", "ISO-8859-1"}) {
        SCOPED_TRACE(encoding);
        // kEmpty is ASCII without a plus sign, so its bytes read the same in both encodings and
        // only the declaration varies.
        ControlHome home("<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>" + kEmpty);
        EdiControlFile control;
        control.load();
        EXPECT_EQ(control.selectTradingPartner("X"), 1);
        control.save();
        EXPECT_EQ(home.content().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << home.content();
        // A second object starts from the disk alone. Getting 2 proves that the saved file parses
        // and that the 1 was stored in it.
        EdiControlFile again;
        again.load();
        EXPECT_EQ(again.selectTradingPartner("X"), 2);
    }
}

}  // namespace
