// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "descriptions/DescriptionTestSupport.h"
#include "descriptions/FileDescription.h"
#include "failure/ComError.h"
#include "support/DescriptionXml.h"
#include "support/TestSupport.h"

namespace {

using description_test::attempt;
using description_test::Outcome;
using testing_support::TempDir;
using testing_support::writeFile;

// A schema that accepts any document whose root is <Loose>: lets the holder's own
// checks be reached with documents our schema would refuse.
const char* kLooseSchema =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
    "<xs:element name=\"Loose\"><xs:complexType><xs:sequence>"
    "<xs:any processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/></xs:sequence>"
    "<xs:anyAttribute processContents=\"skip\"/></xs:complexType></xs:element></xs:schema>";

// The schema is named by the relative path loose.xsd, so a test using this must write kLooseSchema
// under that name into the same directory. The body is inserted as it is and has to be well-formed
// XML.
std::string looseDocument(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<Loose xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:noNamespaceSchemaLocation=\"loose.xsd\">" +
           body + "</Loose>\n";
}

// The smallest record these tests put into a grammar: the project schema refuses both a grammar
// without records and a row without columns, so the cases need it to reach what they are about.
const std::string kRow =
    "<RowDescription ElementName=\"Row\"><ColumnDescription FieldNumber=\"1\" ElementName=\"A\" "
    "DataType=\"AN\"/></RowDescription>";

// The three parts keep their order in the document, which lets a test place the same setting
// before, inside or after the grammar and see which one is found.
std::string csvDescription(const std::string& beforeGrammar, const std::string& grammars,
                           const std::string& afterGrammar = "") {
    return std::string(description_xml::kDeclaration) +
           description_xml::document("FileDescription", beforeGrammar + grammars + afterGrammar,
                                     description_xml::descriptionSchema()) +
           "\n";
}

// Takes the description by reference so that a test can still examine it after a failed load. A
// ComError is turned into an Outcome as well, so tests interested in its code call load directly.
Outcome loadCapturing(FileDescription& description, const std::string& path) {
    return attempt([&] { description.load(path); });
}

// The value attribute of a setting; an empty text when there is no such setting.
std::string settingValue(const FileDescription& description, const std::string& name) {
    const DescriptionElement* setting = description.setting(name);
    // ASSERT_NE cannot be used in a function that returns a value, so the check only records the
    // failure and the next line guards against the null pointer.
    EXPECT_NE(setting, nullptr) << name;
    return setting == nullptr ? std::string() : std::string(setting->text(Attribute::Value));
}

// Nothing of a description is held: no grammar to hand out.
void expectNothingLoaded(const FileDescription& description) {
    EXPECT_FALSE(description.isLoaded());
    // grammar() hands out a reference and cannot signal absence by its result, so the expected
    // answer is a ComError with kInvalidPointer. Returning normally is the failure, recorded by
    // the line after the call.
    try {
        static_cast<void>(description.grammar());
        ADD_FAILURE() << "a grammar without a loaded description";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), status::kInvalidPointer);
    }
    // Searching by name must not throw on an empty holder; it yields an empty list.
    EXPECT_TRUE(description.elementsNamed("Grammar").empty());
}

// Settings are found wherever they stand: the three looked up here come from before, after and
// inside the grammar of the fixture.
TEST(FileDescriptionLoad, TakesGrammarRootNameAndSettingsOfAValidDescription) {
    TempDir dir;
    writeFile(dir / "d.xml", description_xml::descriptionFile(description_test::fixturePath("valid-csv.xml")));
    FileDescription description;
    Outcome r = loadCapturing(description, dir / "d.xml");
    // Stops here on failure, because grammar() would throw below if nothing were loaded.
    ASSERT_EQ(r.status(), 0) << r.errorText;
    EXPECT_EQ(r.errorText, "");
    EXPECT_TRUE(description.isLoaded());
    EXPECT_EQ(description.rootElementName(), "Orders");
    EXPECT_EQ(description.grammar().name(), "Grammar");
    EXPECT_EQ(description.path(), dir / "d.xml");
    EXPECT_EQ(settingValue(description, "ColumnDelimiter"), ",");
    EXPECT_EQ(settingValue(description, "DocumentBreakColumn"), "1");         // after the grammar
    EXPECT_EQ(settingValue(description, "SchemaLocationURL"), "Orders.xsd");  // inside it
    // A setting that the description does not have gives a null pointer and no error.
    EXPECT_EQ(description.setting("Delimiters"), nullptr);
    const auto rows = description.elementsNamed("RowDescription");
    // front() on an empty list is undefined, so the test must not go on without a row.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->text(Attribute::ElementName), "Order");
}

TEST(FileDescriptionLoad, ReportsFilesThatCannotBeParsed) {
    TempDir dir;
    // Grammar and the root are never closed, so this text is not well-formed.
    writeFile(dir / "broken.xml",
              std::string(description_xml::kDeclaration) +
                  description_xml::rootStart("FileDescription", description_xml::descriptionSchema()) +
                  "<Grammar ElementName=\"R\">\n");
    // absent.xml is deliberately not written: a file that cannot be opened has to give the same
    // kind of report as one with broken XML.
    const std::vector<std::string> paths = {dir / "broken.xml", dir / "absent.xml"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        FileDescription description;
        Outcome r = loadCapturing(description, path);
        EXPECT_EQ(r.status(), 1);
        EXPECT_EQ(r.errorText.rfind("Parsing Error of " + path + "\n\n", 0), 0u) << r.errorText;
        EXPECT_NE(r.errorText.find("Reason : "), std::string::npos) << r.errorText;
        expectNothingLoaded(description);
    }
}

// All four texts are well-formed, so they get past the parser and are refused by validation. One
// of them is a complete description that merely names no schema: without a reference there is
// nothing to validate against, and that too is an error.
TEST(FileDescriptionLoad, ReportsDescriptionsThatFailTheirSchema) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"unsupported data type",
         csvDescription("", description_xml::replacedEverywhere("<Grammar ElementName=\"R\">" + kRow + "</Grammar>",
                                                                "DataType=\"AN\"", "DataType=\"AX\""))},
        {"no grammar", csvDescription("<ColumnDelimiter value=\",\"/>", "")},
        {"no schema reference", "<?xml version=\"1.0\"?>\n<FileDescription><Grammar ElementName=\"R\">" + kRow +
                                    "</Grammar></FileDescription>\n"},
        {"text between descriptions",
         csvDescription("", "<Grammar ElementName=\"R\">stray text" + kRow + "</Grammar>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir / "d.xml", c.content);
        // A new object for each case, so that the empty state checked below comes from this load
        // and not from an earlier one.
        FileDescription description;
        Outcome r = loadCapturing(description, dir / "d.xml");
        EXPECT_EQ(r.status(), 1);
        EXPECT_EQ(r.errorText.rfind("Validation Error of " + (dir / "d.xml") + "\n\n", 0), 0u) << r.errorText;
        EXPECT_NE(r.errorText.find("Reason : "), std::string::npos) << r.errorText;
        expectNothingLoaded(description);
        // Unlike grammar(), the name has a plain empty value when nothing is loaded.
        EXPECT_EQ(description.rootElementName(), "");
    }
}

// Two grammars and two settings of the same name compete, and in both cases the earlier one in the
// document wins. The later ones are neither merged nor reported as duplicates.
TEST(FileDescriptionLoad, UsesTheFirstGrammarAndTheFirstSettingInDocumentOrder) {
    TempDir dir;
    writeFile(dir / "d.xml",
              csvDescription("<!-- settings first -->\n  <SchemaLocationURL value=\"first.xsd\"/>\n",
                             "<Grammar ElementName=\"FirstRoot\">\n  <!-- a comment -->\n  " + kRow +
                                 "</Grammar>\n<Grammar ElementName=\"SecondRoot\">" + kRow + "</Grammar>",
                             "<SchemaLocationURL value=\"second.xsd\"/>"));
    FileDescription description;
    Outcome r = loadCapturing(description, dir / "d.xml");
    ASSERT_EQ(r.status(), 0) << r.errorText;
    EXPECT_EQ(description.rootElementName(), "FirstRoot");
    EXPECT_EQ(description.grammar().text(Attribute::ElementName), "FirstRoot");
    EXPECT_EQ(settingValue(description, "SchemaLocationURL"), "first.xsd");
    // Comments and whitespace before the header record are skipped.
    const DescriptionElement* header = description.grammar().firstElementChild();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->name(), "RowDescription");
}

// The search goes down into the grammar before it moves on to the elements behind it: the setting
// inside comes first in document order and beats the one that is a direct child of the root.
TEST(FileDescriptionLoad, FindsASchemaLocationPlacedInsideTheGrammar) {
    TempDir dir;
    writeFile(dir / "d.xml",
              csvDescription(
                  "", "<Grammar ElementName=\"R\">" + kRow + "<SchemaLocationURL value=\"in-grammar.xsd\"/></Grammar>",
                  "<SchemaLocationURL value=\"after.xsd\"/>"));
    FileDescription description;
    Outcome r = loadCapturing(description, dir / "d.xml");
    ASSERT_EQ(r.status(), 0) << r.errorText;
    EXPECT_EQ(settingValue(description, "SchemaLocationURL"), "in-grammar.xsd");
}

TEST(FileDescriptionLoad, RejectsARootElementNameAbove127Characters) {
    TempDir dir;
    // The project schema refuses a name of 128 characters itself, with a validation error. The
    // loose schema lets it through, so that the length check made by load is what answers.
    writeFile(dir / "loose.xsd", kLooseSchema);
    const std::string name127(127, 'n');
    writeFile(dir / "ok.xml", looseDocument("<Grammar ElementName=\"" + name127 + "\"/>"));
    // One character more than the accepted name: 127 + 1 = 128.
    writeFile(dir / "long.xml", looseDocument("<Grammar ElementName=\"" + name127 + "x\"/>"));

    FileDescription accepted;
    Outcome ok = loadCapturing(accepted, dir / "ok.xml");
    EXPECT_EQ(ok.status(), 0) << ok.errorText;
    EXPECT_EQ(accepted.rootElementName(), name127);

    // The limit counts characters, as the schema does, not the bytes of their UTF-8 form.
    const std::string accented127 = [] {
        std::string name;
        for (int i = 0; i < 127; ++i) name += "\xC3\xA9";
        return name;
    }();
    // 127 characters of two bytes each make 254 bytes, which a limit on bytes would refuse. The
    // long variant adds a single "e" for 128 characters.
    writeFile(dir / "accented.xml", looseDocument("<Grammar ElementName=\"" + accented127 + "\"/>"));
    writeFile(dir / "accented-long.xml", looseDocument("<Grammar ElementName=\"" + accented127 + "e\"/>"));
    FileDescription accented;
    Outcome a = loadCapturing(accented, dir / "accented.xml");
    EXPECT_EQ(a.status(), 0) << a.errorText;
    EXPECT_EQ(accented.rootElementName(), accented127);
    FileDescription accentedLong;
    EXPECT_EQ(loadCapturing(accentedLong, dir / "accented-long.xml").status(), 1);

    FileDescription rejected;
    Outcome r = loadCapturing(rejected, dir / "long.xml");
    EXPECT_EQ(r.status(), 1);
    // Compares the complete message, including the path, the full name and the final newline.
    EXPECT_EQ(r.errorText,
              "Error - Root element name longer than 127 characters in " + (dir / "long.xml") + ": " + name127 + "x\n");
    expectNothingLoaded(rejected);
}

// Both documents pass the loose schema, so load itself meets the missing part. A missing Grammar
// and a Grammar without ElementName give different codes, and the description of the error has to
// say what was missing.
TEST(FileDescriptionLoad, MissingGrammarOrElementNameRaiseComErrors) {
    TempDir dir;
    writeFile(dir / "loose.xsd", kLooseSchema);
    writeFile(dir / "nogrammar.xml", looseDocument("<RecordTerminator value=\"U\"/>"));
    writeFile(dir / "noname.xml", looseDocument("<Grammar/>"));
    struct Case {
        std::string file;
        HRESULT code;
        std::string inDescription;
    };
    const std::vector<Case> cases = {
        {"nogrammar.xml", status::kInvalidPointer, "Grammar element of " + (dir / "nogrammar.xml")},
        {"noname.xml", status::kTypeMismatch, "ElementName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FileDescription description;
        // Calls load without loadCapturing, because an Outcome would lose the code. Any other
        // exception is not caught here and fails the test.
        try {
            description.load(dir / c.file);
            ADD_FAILURE() << "no ComError";
        } catch (const ComError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_NE(e.description().find(c.inDescription), std::string::npos) << e.description();
        }
        // For noname.xml a Grammar was present in the document, yet the failed load must not leave
        // it behind.
        expectNothingLoaded(description);
    }
}

// One object is loaded twice. The second load fails, and neither the grammar nor the root name of
// the first may survive, or a caller would go on working with the wrong description.
TEST(FileDescriptionLoad, AFailedReloadForgetsThePreviousDescription) {
    TempDir dir;
    writeFile(dir / "good.xml", description_xml::descriptionFile(description_test::fixturePath("valid-flat.xml")));
    writeFile(dir / "bad.xml", "not xml");
    FileDescription description;
    // The first load must succeed, otherwise the empty state after the second would prove nothing.
    ASSERT_EQ(loadCapturing(description, dir / "good.xml").status(), 0);
    EXPECT_EQ(description.rootElementName(), "Invoice");
    EXPECT_EQ(loadCapturing(description, dir / "bad.xml").status(), 1);
    expectNothingLoaded(description);
    EXPECT_EQ(description.rootElementName(), "");
    // The path is the exception: after a failure it names the file that was tried last.
    EXPECT_EQ(description.path(), dir / "bad.xml");
}

}  // namespace
