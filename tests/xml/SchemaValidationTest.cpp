// SPDX-License-Identifier: Apache-2.0
// The ways a validation fails before the document is compared with a schema: no usable
// location, a schema that cannot be read or compiled. A document in memory and the same
// document streamed to its save file get the same failure, and a streamed one that
// fails is not saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "failure/ComError.h"
#include "support/TestSupport.h"
#include "xml/OutputDocument.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// <R><V>1</V></R> naming its schema by the schema instance attribute `attribute`
// (none when empty).
void build(OutputDocument& d, const std::string& attribute, const std::string& value) {
    d.appendDeclaration();
    const auto root = d.appendElement(OutputDocument::kDocumentNode, "R");
    if (!attribute.empty()) d.setSchemaInstanceAttribute(root, attribute, value);
    d.appendText(d.appendElement(root, "V"), "1");
}

TEST(SchemaValidation, ASchemaThatCannotBeFoundReadOrCompiledFailsTheValidation) {
    TempDir dir;
    writeFile(dir / "broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">");
    writeFile(dir / "nameless.xsd",
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element type=\"xs:string\"/>\n"
              "</xs:schema>");
    std::filesystem::create_directory(dir / "folder.xsd");
    struct Case {
        const char* what;
        std::string attribute;
        std::string location;
        std::string reason;       // the start of the failure's reason
        std::string within = {};  // and what it holds besides
    };
    const std::string cannot = "The schema " + (dir / "");
    const std::vector<Case> cases = {
        {"a schema that is not well formed", "noNamespaceSchemaLocation", "broken.xsd",
         cannot + "broken.xsd could not be read or compiled: "},
        // Named with the place of its first error.
        {"a schema that does not compile", "noNamespaceSchemaLocation", "nameless.xsd",
         cannot + "nameless.xsd could not be read or compiled: ", "(" + (dir / "nameless.xsd") + " line 2)"},
        {"a directory", "noNamespaceSchemaLocation", "folder.xsd",
         cannot + "folder.xsd could not be read or compiled: Cannot load " + (dir / "folder.xsd") +
             ": it is a directory"},
        {"an empty location", "noNamespaceSchemaLocation", "", "The schema location is empty"},
        {"a location on the network", "noNamespaceSchemaLocation", "http://example.invalid/r.xsd",
         "The schema location 'http://example.invalid/r.xsd' is not a local file; only local schema files are used"},
        {"namespace pairs without a location", "schemaLocation", "urn:only",
         "The xsi:schemaLocation attribute of the root element holds no location"},
        {"no location at all", "", "",
         "The document names no schema: its root element <R> has no xsi:noNamespaceSchemaLocation attribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutputDocument inMemory;
        build(inMemory, c.attribute, c.location);
        const ParseError expected = inMemory.validate(dir.path().string());
        EXPECT_TRUE(expected.failed());
        EXPECT_EQ(expected.reason.rfind(c.reason, 0), 0u) << expected.reason;
        EXPECT_NE(expected.reason.find(c.within), std::string::npos) << expected.reason;

        // The second use of a schema that did not compile fails alike: the failure is
        // what the process keeps of it.
        const std::string target = dir / "out.xml";
        OutputDocument streamed;
        streamed.streamTo(target);
        build(streamed, c.attribute, c.location);
        const ParseError got = streamed.validate(dir.path().string());
        EXPECT_TRUE(got.failed());
        EXPECT_EQ(got.reason, expected.reason);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

// A streamed document is validated from its save file: one whose file could not be made
// is not reported by validate but by the save, as for a document saved without
// validation; one saved already is no longer at hand.
TEST(SchemaValidation, AStreamedDocumentIsValidatedWhileItsFileIsAtHand) {
    TempDir dir;
    writeFile(dir / "r.xsd",
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"R\"/></xs:schema>");
    const auto streamedTo = [&](OutputDocument& d, const std::string& target) {
        d.streamTo(target);
        build(d, "noNamespaceSchemaLocation", "r.xsd");
    };
    OutputDocument fileless;
    streamedTo(fileless, dir / "missing/out.xml");
    EXPECT_FALSE(fileless.validate(dir.path().string()).failed());
    const IoResult<> saved = fileless.trySave(dir / "missing/out.xml");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().status, status::kPathNotFound);

    OutputDocument late;
    streamedTo(late, dir / "out.xml");
    ASSERT_TRUE(late.trySave(dir / "out.xml"));
    const ParseError e = late.validate(dir.path().string());
    EXPECT_TRUE(e.failed());
    EXPECT_EQ(e.reason, "The document is saved already and no longer at hand for validation");
}

}  // namespace
