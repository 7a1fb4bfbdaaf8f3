// SPDX-License-Identifier: Apache-2.0
// Where the programs find schemas without copies: a relative schema location of a
// document beside the document first (as before), then beside the description; a
// FileDescription.xsd that a description names and that cannot be opened, from the
// programs' own copy; any other schema that cannot be opened stays an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/DescriptionXml.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::writeFile;

// A schema of the Orders documents that refuses every one (its root is another element).
const std::string kRefusingSchema =
    "<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
    "<xs:element name=\"Other\"/></xs:schema>\n";

std::string ordersDescription(const std::string& fileDescriptionSchema) {
    return description_xml::edited(readFile(std::string(FIXTURE_DIR) + "/Orders.xml"),
                                   {{"xsi:noNamespaceSchemaLocation=\"FileDescription.xsd\"",
                                     "xsi:noNamespaceSchemaLocation=\"" + fileDescriptionSchema + "\""}});
}

TEST(SchemaLookup, DocumentsFindTheirSchemaBesideThemFirstThenBesideTheDescription) {
    TempDir dir;
    writeFile(dir / "Orders.xml", ordersDescription("FileDescription.xsd"));
    ASSERT_EQ(runProgram("Describe", {"schema", dir / "Orders.xml", dir / "Orders.xsd"}).exitCode, 0);
    writeFile(dir / "orders.csv", "W-1,1250\n");
    fs::create_directory(dir / "out");
    fs::create_directory(dir / "beside");
    // Nothing beside the documents: the schema beside the description, both ways.
    RunResult r = runProgram("Caddow", {dir / "orders.csv", dir / "out", dir / "Orders.xml", "-v"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = runProgram("Sember", {dir / "out", dir / "back.csv", dir / "Orders.xml", "-v"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A schema of that name beside the documents is the one they mean.
    writeFile(dir / "beside/Orders.xsd", kRefusingSchema);
    r = runProgram("Caddow", {dir / "orders.csv", dir / "beside", dir / "Orders.xml", "-v"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Validation Error of " + dir / "beside/Orders.xml", 0), 0u) << r.err;
    fs::copy_file(dir / "out/Orders.xml", dir / "beside/Orders.xml");
    r = runProgram("Sember", {dir / "beside", dir / "back.csv", dir / "Orders.xml", "-v"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Validation Error", 0), 0u) << r.err;
    // Found in neither place: the error names the document's own directory, as before.
    fs::remove(dir / "Orders.xsd");
    fs::remove(dir / "out/Orders.xml");
    r = runProgram("Caddow", {dir / "orders.csv", dir / "out", dir / "Orders.xml", "-v"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(
        r.err.find("The schema " + (dir.path() / "out/Orders.xsd").lexically_normal().string() + " could not be read"),
        std::string::npos)
        << r.err;
}

TEST(SchemaLookup, ADescriptionWhoseFileDescriptionSchemaIsMissingUsesTheProgramsOwn) {
    TempDir dir;
    writeFile(dir / "orders.csv", "W-1,1250\n");
    // The place an install that is not yet in place names, relative or not.
    for (const std::string& schema : {std::string("/usr/local/share/tavconv/schemas/none/FileDescription.xsd"),
                                      std::string("FileDescription.xsd")}) {
        writeFile(dir / "Orders.xml", ordersDescription(schema));
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        const RunResult r = runProgram("Caddow", {dir / "orders.csv", dir / "out", dir / "Orders.xml"});
        EXPECT_EQ(r.exitCode, 0) << schema << r.err;
    }
    // The programs' own copy checks as the named one would: a description that is not
    // valid still fails.
    writeFile(dir / "Orders.xml",
              ordersDescription("FileDescription.xsd")
                  .replace(ordersDescription("FileDescription.xsd").find("DataType=\"N2\""), 13, "DataType=\"N9x\""));
    RunResult r = runProgram("Caddow", {dir / "orders.csv", dir / "out", dir / "Orders.xml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Validation Error of " + dir / "Orders.xml", 0), 0u) << r.err;
    // Only FileDescription.xsd has a copy of the programs' own.
    writeFile(dir / "Orders.xml", ordersDescription("Descriptions.xsd"));
    r = runProgram("Caddow", {dir / "orders.csv", dir / "out", dir / "Orders.xml"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The schema " + dir / "Descriptions.xsd" + " could not be read"), std::string::npos) << r.err;
}

}  // namespace
