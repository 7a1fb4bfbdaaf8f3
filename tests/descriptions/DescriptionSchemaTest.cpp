// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "descriptions/DescriptionTestSupport.h"
#include "descriptions/FileDescription.h"
#include "support/DescriptionXml.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using description_test::attempt;
using description_test::Outcome;
using description_xml::replacedEverywhere;
using testing_support::TempDir;
using testing_support::writeFile;

// FileDescription loads files only: the texts below are written to one first.
Outcome loadDescription(const std::string& path) {
    FileDescription description;
    return attempt([&] { description.load(path); });
}

// The result is computed before dir is destroyed, so the file exists for the whole load and the
// Outcome can be used after it is gone.
Outcome loadText(const std::string& text) {
    TempDir dir;
    writeFile(dir / "d.xml", text);
    return loadDescription(dir / "d.xml");
}

// A File Description Document is an XML file with a Grammar element; every one must
// name the project schema.
bool isFileDescription(const fs::path& file, bool& namesSchema) {
    // namesSchema is written only when the result is true, so callers initialise it themselves.
    XmlDocument document;
    // This pass only sorts files, so it parses without validating; the schema check is left to
    // loadDescription. A file that cannot be parsed, or has no Grammar, counts as another kind of
    // XML and is not a failure here.
    document.setValidateOnParse(false);
    if (!document.load(file.string()) || document.firstElementByTagName("Grammar").isNull()) return false;
    auto location = document.documentElement().attribute("xsi:noNamespaceSchemaLocation");
    // Only the end of the location is compared, because the relative path in front of it depends
    // on the directory the file lies in. A missing attribute gives false.
    namesSchema = location && location->ends_with("FileDescription.xsd");
    return true;
}

// Gathers every .xml path under the two directories first, then filters and loads them one by one.
// A new description placed there is therefore tested without being listed here.
TEST(DescriptionSchema, AcceptsEveryDescriptionOfTheProject) {
    std::vector<fs::path> files;
    const fs::path root = testing_support::sourceRoot();
    for (const char* dir : {"examples", "tests"}) {
        // The recursive iterator throws on a directory that does not exist, so a missing one is
        // passed over.
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir))
            if (entry.is_regular_file() && entry.path().extension() == ".xml") files.push_back(entry.path());
    }
    int descriptions = 0;
    for (const fs::path& file : files) {
        // rfind with position 0 can match only at the start, which makes this a prefix test. Files
        // named "invalid-..." are left out because this test expects status 0 from everything it
        // loads.
        if (file.filename().string().rfind("invalid-", 0) == 0) continue;
        bool namesSchema = false;
        if (!isFileDescription(file, namesSchema)) continue;
        SCOPED_TRACE(file.string());
        ++descriptions;
        // An EXPECT, not an ASSERT: the file is still loaded and the remaining files are still
        // visited after a failure.
        EXPECT_TRUE(namesSchema) << "a File Description Document must name schemas/FileDescription.xsd";
        Outcome r = loadDescription(file.string());
        EXPECT_EQ(r.status(), 0) << r.errorText;
    }
    // Without a lower bound the test would pass when the search finds nothing, for example after
    // the fixtures have moved.
    EXPECT_GE(descriptions, 3);  // at least the fixtures of the three formats
}

// Cuts the fenced XML blocks out of the documentation and loads those with a grammar, so the
// published examples have to keep up with the schema.
TEST(DescriptionSchema, AcceptsTheExamplesOfTheDocumentation) {
    const std::string doc = testing_support::readFile(testing_support::sourceRoot() + "/docs/file-description.md");
    int examples = 0;
    // Each search resumes at the position the body left in at, which is already behind the last
    // opening fence; a block skipped with continue is therefore not found again.
    for (std::size_t at = doc.find("```xml\n"); at != std::string::npos; at = doc.find("```xml\n", at)) {
        // The opening fence is 7 characters long: three backticks, "xml" and the newline.
        at += 7;
        const std::size_t end = doc.find("```", at);
        // An unclosed block ends the test here, since end - at would be no meaningful length with
        // npos.
        ASSERT_NE(end, std::string::npos);
        const std::string block = doc.substr(at, end - at);
        // Fragments that show only a setting or a record are no complete documents and could not
        // pass the schema.
        if (block.find("<Grammar") == std::string::npos) continue;
        ++examples;
        SCOPED_TRACE(block.substr(0, 80));
        // The example refers to the schema by a relative path, which would not lead to it from the
        // temporary directory, so the path is replaced before loading.
        Outcome r =
            loadText(replacedEverywhere(block, "../schemas/FileDescription.xsd", description_xml::descriptionSchema()));
        EXPECT_EQ(r.status(), 0) << r.errorText;
    }
    // An exact count: adding or removing a complete example in the documentation means changing
    // this number.
    EXPECT_EQ(examples, 3);
}

// One edit of a fixture: from is replaced by to wherever it occurs, and an empty to deletes it.
// The text in from has to match the fixture exactly, including attribute order and blanks, so a
// reformatted fixture needs its variants adapted.
struct Variant {
    const char* what;
    const char* fixture;
    std::string from;
    std::string to;
};

// Loads each edited fixture from a fresh temporary file and expects all of them to pass or all of
// them to be refused. The fixtures themselves are valid, so a refusal comes from the edit alone.
void expectVariants(const std::vector<Variant>& variants, bool valid) {
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        // descriptionFile supplies the fixture with a schema reference that works from any
        // directory; the edit is then applied to that text.
        Outcome r = loadText(replacedEverywhere(
            description_xml::descriptionFile(description_test::fixturePath(v.fixture)), v.from, v.to));
        if (valid) {
            EXPECT_EQ(r.status(), 0) << r.errorText;
        } else {
            EXPECT_EQ(r.status(), 1);
            // The status is 1 for other failures too. The prefix proves that the schema refused
            // the text, and not that the edit broke the XML, which would be reported as a parsing
            // error.
            EXPECT_EQ(r.errorText.rfind("Validation Error of ", 0), 0u) << r.errorText;
        }
    }
}

// The tag is left open on purpose; the variant with a second grammar closes it with "/>" when it
// builds its row.
const std::string kOrderColumn = R"(<ColumnDescription FieldNumber="1" ElementName="OrderNumber" DataType="AN")";

// Every row is well-formed XML with one mistake, and the schema itself has to catch it. Several
// values lie just beyond a limit: N64 where N63 is still accepted below, Length 1025, a name of
// 128 characters, and "SENDER0123456789" with 16 characters where 15 are allowed. When a limit of
// the schema changes, these rows and their accepted counterparts change together.
TEST(DescriptionSchema, RejectsMistakesThatWouldFailOnlyAtRunTime) {
    // Holds the whole run of attributes so that a replacement reaches this one column;
    // DataType="AN" alone could also match other columns.
    const std::string csvColumn = R"(FieldNumber="2" ElementName="Customer" DataType="AN")";
    expectVariants(
        {
            {"lower-case data type", "valid-csv.xml", csvColumn,
             R"(FieldNumber="2" ElementName="Customer" DataType="an")"},
            {"data type with a trailing blank", "valid-csv.xml", csvColumn,
             R"(FieldNumber="2" ElementName="Customer" DataType="X12-AN ")"},
            {"unknown data type", "valid-csv.xml", csvColumn, R"(FieldNumber="2" ElementName="Customer" DataType="Q")"},
            {"N with letters", "valid-csv.xml", R"(DataType="N2")", R"(DataType="NUM")"},
            {"more implied decimals than a cell converts", "valid-csv.xml", R"(DataType="N2")", R"(DataType="N64")"},
            {"X12 number with more implied decimals than a cell converts", "valid-x12.xml", R"(DataType="X12-N2")",
             R"(DataType="X12-N100")"},
            {"data type missing", "valid-csv.xml", csvColumn, R"(FieldNumber="2" ElementName="Customer")"},
            {"non-numeric FieldNumber", "valid-csv.xml", csvColumn,
             R"(FieldNumber="2a" ElementName="Customer" DataType="AN")"},
            {"negative FieldNumber", "valid-csv.xml", csvColumn,
             R"(FieldNumber="-2" ElementName="Customer" DataType="AN")"},
            {"FieldNumber missing", "valid-csv.xml", csvColumn, R"(ElementName="Customer" DataType="AN")"},
            {"ElementName missing on a column", "valid-csv.xml", csvColumn, R"(FieldNumber="2" DataType="AN")"},
            {"ElementName missing on the grammar", "valid-csv.xml", R"(<Grammar ElementName="Orders">)", "<Grammar>"},
            {"ElementName that is no XML name", "valid-csv.xml", R"(ElementName="Customer")", R"(ElementName="1st")"},
            {"ElementName with a blank", "valid-csv.xml", R"(ElementName="Customer")", R"(ElementName="Customer ")"},
            {"ElementName of 128 characters", "valid-csv.xml", R"(ElementName="Orders")",
             "ElementName=\"" + std::string(128, 'O') + "\""},
            {"delimiter text that is no character code", "valid-csv.xml", R"(<ColumnDelimiter value=","/>)",
             R"(<ColumnDelimiter value="tab"/>)"},
            {"setting without value", "valid-csv.xml", R"(<ColumnDelimiter value=","/>)", "<ColumnDelimiter/>"},
            {"Length above a cell", "valid-csv.xml", R"(Length="")", R"(Length="1025")"},
            {"FillCharacter of two characters", "valid-flat.xml", R"(FillCharacter="0")", R"(FillCharacter="00")"},
            {"flat field without Offset", "valid-flat.xml", R"(Offset="12" )", ""},
            {"flat record without TagValue", "valid-flat.xml", R"(ElementName="LineNote" TagValue="LN")",
             R"(ElementName="LineNote")"},
            {"lower-case fixed format", "valid-flat.xml", R"(<Terminated RecordTerminator="U"/>)",
             R"(<fixed Length="10"/>)"},
            {"fixed format without Length", "valid-flat.xml", R"(<Terminated RecordTerminator="U"/>)", "<Fixed/>"},
            {"TagInfo offset not numeric", "valid-flat.xml", R"(<TagInfo Offset="0")", R"(<TagInfo Offset="zero")"},
            {"widths in another unit", "valid-flat.xml", R"(<TagInfo Offset="0")",
             R"(<Widths value="glyphs"/><TagInfo Offset="0")"},
            {"byte-order mark neither true nor false", "valid-csv.xml", R"(<ColumnDelimiter value=","/>)",
             R"(<ColumnDelimiter value=","/><ByteOrderMark value="yes"/>)"},
            {"segment tag of four characters", "valid-x12.xml", R"(TagValue="BEG")", R"(TagValue="BEGX")"},
            {"component without SubFieldNumber", "valid-x12.xml", R"(SubFieldNumber="2" )", ""},
            {"sender qualifier of three characters", "valid-x12.xml", R"(<SenderIDQualifier value="ZZ"/>)",
             R"(<SenderIDQualifier value="ZZZ"/>)"},
            {"sender id above 15 characters", "valid-x12.xml", R"(<SenderID value="SENDER"/>)",
             R"(<SenderID value="SENDER0123456789"/>)"},
            {"group without TagValue", "valid-x12.xml", R"(<GroupDescription ElementName="LineLoop" TagValue="PO1">)",
             R"(<GroupDescription ElementName="LineLoop">)"},
            {"text inside a record description", "valid-x12.xml",
             R"(<SegmentDescription ElementName="TransactionTotals" TagValue="CTT">)",
             R"(<SegmentDescription ElementName="TransactionTotals" TagValue="CTT">text)"},
        },
        false);
}

// These documents are written out in full, because what they lack is a whole part of the structure
// and not a single attribute. Each stops at a different level: no grammar, a grammar without
// records, a row without columns, a composite without components, and a record element of an
// unknown name.
TEST(DescriptionSchema, RejectsEmptyStructures) {
    // Shares the declaration, the root and the schema reference among the cases, so that a refusal
    // can only come from what stands between open and close.
    const std::string open = std::string(description_xml::kDeclaration) +
                             description_xml::rootStart("FileDescription", description_xml::descriptionSchema());
    const std::string close = "</FileDescription>\n";
    const std::vector<std::pair<const char*, std::string>> documents = {
        {"no grammar", open + R"(<ColumnDelimiter value=","/>)" + close},
        {"empty grammar", open + R"(<Grammar ElementName="R"/>)" + close},
        {"row without columns",
         open + R"(<Grammar ElementName="R"><RowDescription ElementName="Row"/></Grammar>)" + close},
        {"composite without components",
         open +
             R"(<Grammar ElementName="R"><SegmentDescription ElementName="S" TagValue="SV1">)"
             R"(<CompositeStructureDescription FieldNumber="1" ElementName="C"/></SegmentDescription></Grammar>)" +
             close},
        {"unknown record description",
         open + R"(<Grammar ElementName="R"><Record ElementName="Row"/></Grammar>)" + close},
    };
    // The first member of each pair serves only to name the case when an expectation fails.
    for (const auto& [what, text] : documents) {
        SCOPED_TRACE(what);
        Outcome r = loadText(text);
        EXPECT_EQ(r.status(), 1);
        EXPECT_EQ(r.errorText.rfind("Validation Error of ", 0), 0u) << r.errorText;
    }
}

// The counterpart of the refusals above: a schema made stricter by mistake fails here. Some rows
// mark the accepted side of a rule, such as X12-N63, or FieldNumber=" 1 " with blanks although a
// data type with a trailing blank is refused. Others fix that position is free: SchemaLocationURL
// may stand among the delimiters, first in the grammar, or nowhere, and a setting may follow the
// grammar.
TEST(DescriptionSchema, AllowsTheFreedomsOfTheVocabulary) {
    expectVariants(
        {
            {"another root name", "valid-csv.xml", "CSVFileDescription", "FileDescription"},
            {"attributes on the root", "valid-csv.xml", "<CSVFileDescription ", R"(<CSVFileDescription Version="2" )"},
            {"comments everywhere", "valid-x12.xml", "<ElementDescription", "<!-- c --><ElementDescription"},
            {"a second grammar", "valid-csv.xml", "</CSVFileDescription>",
             R"(<Grammar ElementName="Other"><RowDescription ElementName="R">)" + kOrderColumn +
                 R"(/></RowDescription></Grammar></CSVFileDescription>)"},
            {"no schema location at all", "valid-flat.xml", R"(<SchemaLocationURL value="Invoice.xsd"/>)", ""},
            {"schema location in the delimiters", "valid-x12.xml", R"(<ComponentSeparator value=":"/>)",
             R"(<ComponentSeparator value=":"/><SchemaLocationURL value="x.xsd"/>)"},
            {"schema location first in the grammar", "valid-x12.xml", R"(<Grammar ElementName="PurchaseOrder">)",
             R"(<Grammar ElementName="PurchaseOrder"><SchemaLocationURL value="x.xsd"/>)"},
            {"separators outside Delimiters", "valid-x12.xml", R"(<ElementSeparator value="*"/>)", ""},
            {"hexadecimal delimiter with 0x", "valid-csv.xml", R"(<ColumnDelimiter value=","/>)",
             R"(<ColumnDelimiter value="0x09"/>)"},
            {"widths in characters and a byte-order mark", "valid-flat.xml", R"(<TagInfo Offset="0")",
             R"(<Widths value="characters"/><ByteOrderMark value="true"/><TagInfo Offset="0")"},
            {"a blank as delimiter", "valid-csv.xml", R"(<ColumnDelimiter value=","/>)",
             R"(<ColumnDelimiter value=" "/>)"},
            {"numbers with blanks", "valid-csv.xml", R"(FieldNumber="1")", R"(FieldNumber=" 1 ")"},
            {"fixed records", "valid-flat.xml", R"(<Terminated RecordTerminator="U"/>)", R"(<Fixed Length="80"/>)"},
            {"empty fill character", "valid-flat.xml", R"(FillCharacter="0")", R"(FillCharacter="")"},
            {"two-digit implied decimals", "valid-csv.xml", R"(DataType="N2")", R"(DataType="N12")"},
            {"most implied decimals a cell converts", "valid-x12.xml", R"(DataType="X12-N2")", R"(DataType="X12-N63")"},
            {"any Truncatable text", "valid-flat.xml", R"(Truncatable="false")", R"(Truncatable="False")"},
            {"no ImplementationConventionReference needed", "valid-x12.xml", "<STInformation>",
             R"(<STInformation><ImplementationConventionReference value="005010X222"/>)"},
            {"settings after the grammar", "valid-x12.xml", "</X12FileDescription>",
             R"(<ReleaseCharacter value="?"/></X12FileDescription>)"},
        },
        true);
}

}  // namespace
