// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "xml/XmlDocument.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// Exercises XmlDocument from parsing through navigation to schema validation, on small documents
// passed as text or written to a temporary directory. A load returns whether the text parsed, and
// parseError() holds the report when it did not; validate() is a separate step on a loaded
// document and returns its own ParseError, where errorCode 0 means valid. Misusing a node shows up
// as a thrown ComError instead. The schema here has no target namespace and accepts an Order
// holding exactly one integer Id; the validation tests that need a schema file write it to disk
// first.
const char* kSchema =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
    "<xs:element name=\"Order\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"Id\" type=\"xs:integer\"/></xs:sequence></xs:complexType></xs:element></xs:schema>";

// Nothing is loaded yet: the caller still has to call load or loadMemory. Validation on parse is
// off by default, so documents that name no schema can be used freely.
XmlDocument loadedDocument(bool validateOnParse = false) {
    XmlDocument d;
    d.setValidateOnParse(validateOnParse);
    return d;
}

TEST(XmlDocumentLoad, NavigatesElementsTextAndAttributes) {
    XmlDocument d = loadedDocument();
    ASSERT_TRUE(
        d.loadMemory("<?xml version=\"1.0\"?>\n<Root a=\"1\" b=\"x &amp; y\"><!-- c --><First>t1</First>\n"
                     "  <Second><First>t2</First></Second></Root>",
                     "a.xml"));
    XmlNode root = d.documentElement();
    EXPECT_EQ(root.name(), "Root");
    EXPECT_EQ(root.attributeText("a"), "1");
    EXPECT_EQ(root.attributeText("b"), "x & y");
    // attribute() reports absence as an empty optional, so it suits optional attributes;
    // attributeText() throws for a missing one.
    EXPECT_FALSE(root.attribute("c").has_value());
    // The comment node ahead of First is skipped here, while firstChild() below returns it.
    XmlNode first = root.firstElementChild();
    EXPECT_EQ(first.name(), "First");
    EXPECT_EQ(first.firstChild().valueText(), "t1");
    EXPECT_EQ(first.nextElementSibling().name(), "Second");
    // Stepping past the last sibling gives a null node that can still be asked isNull(), which is
    // how a sibling loop ends.
    EXPECT_TRUE(first.nextElementSibling().nextElementSibling().isNull());
    // The comment comes first among the raw children.
    EXPECT_EQ(root.firstChild().nodeType(), XmlNode::Comment);
    // The search covers all depths in document order: the outer First (t1), then the one nested in
    // Second (t2).
    auto all = d.elementsByTagName("First");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].firstChild().valueText(), "t2");
    EXPECT_EQ(d.firstElementByTagName("Second"), first.nextElementSibling());
    EXPECT_TRUE(d.firstElementByTagName("Missing").isNull());
}

TEST(XmlDocumentLoad, MissingAttributeAndMissingNodeRaiseComErrorsThatSayWhere) {
    XmlDocument d = loadedDocument();
    ASSERT_TRUE(d.loadMemory("<Root>\n<Field/>\n</Root>", "a.xml"));
    XmlNode field = d.documentElement().firstElementChild();
    try {
        (void)field.attributeText("ElementName");
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), status::kTypeMismatch);
        EXPECT_NE(e.description().find("ElementName"), std::string::npos);
        EXPECT_NE(e.description().find("<Field>"), std::string::npos);
        EXPECT_NE(e.description().find("line 2"), std::string::npos) << e.description();
    }
    // Field has no children, so this calls name() on a null node. That has its own code, distinct
    // from the type mismatch of a missing attribute.
    try {
        (void)field.firstElementChild().name();
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), status::kInvalidPointer);
    }
    // An element has a null value: reading it as text fails the same way.
    try {
        (void)field.valueText();
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), status::kTypeMismatch);
    }
}

TEST(XmlDocumentLoad, ParseErrorsCarryReasonSourceTextAndPosition) {
    TempDir dir;
    writeFile(dir / "bad.xml", "<Root>\n  <A></B>\n</Root>\n");
    XmlDocument d = loadedDocument();
    ASSERT_FALSE(d.load(dir / "bad.xml"));
    const ParseError& e = d.parseError();
    EXPECT_NE(e.errorCode, 0);
    EXPECT_FALSE(e.reason.empty());
    EXPECT_EQ(e.url, dir / "bad.xml");
    EXPECT_EQ(e.line, 2);
    EXPECT_GT(e.linepos, 0);
    EXPECT_EQ(e.srcText, "  <A></B>");
    EXPECT_EQ(e.filepos, 7 + e.linepos - 1);

    // A path that cannot be read also ends in a parse error rather than an exception, and its
    // reason names the file.
    ASSERT_FALSE(d.load(dir / "none.xml"));
    EXPECT_NE(d.parseError().reason.find("none.xml"), std::string::npos);
    ASSERT_FALSE(d.load(dir.path().string()));
    EXPECT_NE(d.parseError().reason.find("directory"), std::string::npos);
}

TEST(XmlDocumentLoad, EntityDeclarationsAreRefusedSoNothingIsExpandedOrFetched) {
    TempDir dir;
    // The file really exists, so the external case cannot fail merely because its target is
    // missing.
    writeFile(dir / "secret.txt", "SECRET");
    std::string bomb = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    char previous = 'a';
    // Each entity from b to k is ten references to the one before it. With ten such levels, a
    // single &k; would stand for 10^10 copies of the text of a.
    for (char name = 'b'; name <= 'k'; ++name) {
        bomb += std::string("<!ENTITY ") + name + " \"";
        for (int i = 0; i < 10; ++i) bomb += std::string("&") + previous + ";";
        bomb += "\">";
        previous = name;
    }
    // The parameter case never refers to its entity, which shows that the declaration alone is
    // enough for refusal.
    const std::pair<std::string, std::string> cases[] = {
        {"external", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + (dir / "secret.txt") + "\">]><r>&e;</r>"},
        {"expanding text", bomb + "]><r>&k;</r>"},
        {"expanding attribute", bomb + "]><r a=\"&k;\"/>"},
        {"parameter", "<!DOCTYPE r [\n<!ENTITY % p \"x\">]><r/>"},
    };
    for (const auto& [what, text] : cases) {
        XmlDocument d = loadedDocument();
        ASSERT_FALSE(d.loadMemory(text, "x.xml")) << what;
        EXPECT_NE(d.parseError().reason.find("entity declarations are not accepted"), std::string::npos)
            << what << ": " << d.parseError().reason;
        EXPECT_GE(d.parseError().line, 1) << what;
    }
    // A reference to an entity nobody declared is a plain parse error.
    XmlDocument d = loadedDocument();
    EXPECT_FALSE(d.loadMemory("<r>a&e;</r>", "y.xml"));
}

TEST(XmlDocumentLoad, TextsLongerThanTenMegabytesLoad) {
    // This is 12,582,912 bytes, above ten megabytes in decimal or binary units.
    const std::string big(12 * 1024 * 1024, 'v');
    XmlDocument d = loadedDocument();
    ASSERT_TRUE(d.loadMemory("<Row><Column01>" + big + "</Column01></Row>", "big.xml")) << d.parseError().reason;
    // The whole text must arrive in one node; a truncated or split value would give a smaller
    // size.
    EXPECT_EQ(d.documentElement().firstElementChild().firstChild().valueText().size(), big.size());
}

TEST(XmlDocumentLoad, PrefixedNamesKeepTheirPrefix) {
    XmlDocument d = loadedDocument();
    ASSERT_TRUE(d.loadMemory("<p:Doc xmlns:p=\"urn:p\"><p:Row/><Row/></p:Doc>", "p.xml"));
    EXPECT_EQ(d.documentElement().name(), "p:Doc");
    EXPECT_EQ(d.documentElement().firstElementChild().name(), "p:Row");
    // Names are matched with their prefix, so "Row" does not find p:Row and the count is 1, not 2.
    EXPECT_EQ(d.elementsByTagName("Row").size(), 1u);
    EXPECT_EQ(d.elementsByTagName("p:Row").size(), 1u);
}

TEST(XmlDocumentValidate, UsesTheSchemaTheDocumentNamesRelativeToItsFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    writeFile(dir / "order.xsd", kSchema);
    // The location climbs out of sub/, where the documents lie, to reach order.xsd. Resolving it
    // against the working directory would not find it.
    const std::string head =
        "<Order xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"../order.xsd\">";
    writeFile(dir / "sub/good.xml", head + "<Id>5</Id></Order>");
    writeFile(dir / "sub/bad.xml", head + "\n<Id>five</Id></Order>");
    XmlDocument d = loadedDocument();
    ASSERT_TRUE(d.load(dir / "sub/good.xml"));
    EXPECT_EQ(d.validate().errorCode, 0) << d.validate().reason;
    ASSERT_TRUE(d.load(dir / "sub/bad.xml"));
    ParseError e = d.validate();
    EXPECT_NE(e.errorCode, 0);
    EXPECT_NE(e.reason.find("Id"), std::string::npos) << e.reason;
    EXPECT_EQ(e.line, 2);

    // Validate-on-parse: the load itself still succeeds; the result is the validation's.
    XmlDocument v = loadedDocument(true);
    ASSERT_TRUE(v.load(dir / "sub/bad.xml"));
    EXPECT_NE(v.validate().errorCode, 0);
}

TEST(XmlDocumentValidate, SchemaLocationsThatAreNotUsableGiveClearErrors) {
    struct Case {
        const char* attribute;
        const char* expected;
    };
    // All three documents parse, so the failure comes from validate() alone: a remote location, a
    // local file that does not exist, and no location at all.
    const Case cases[] = {
        {"xsi:noNamespaceSchemaLocation=\"http://example.invalid/o.xsd\"", "not a local file"},
        {"xsi:noNamespaceSchemaLocation=\"missing.xsd\"", "missing.xsd"},
        {"", "names no schema"},
    };
    for (const auto& c : cases) {
        XmlDocument d = loadedDocument();
        ASSERT_TRUE(d.loadMemory(std::string("<Order xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" ") +
                                     c.attribute + "><Id>1</Id></Order>",
                                 "d.xml"));
        ParseError e = d.validate();
        EXPECT_NE(e.errorCode, 0);
        EXPECT_NE(e.reason.find(c.expected), std::string::npos) << e.reason;
    }
}

TEST(XmlDocumentValidate, SchemaLocationPairsAreAccepted) {
    TempDir dir;
    writeFile(dir / "order.xsd", kSchema);
    // xsi:schemaLocation holds pairs of namespace and location. Order is in no namespace, so
    // urn:none does not match it, yet order.xsd must still be applied.
    writeFile(dir / "d.xml",
              "<Order xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"urn:none order.xsd\"><Id>1</Id></Order>");
    XmlDocument d = loadedDocument();
    ASSERT_TRUE(d.load(dir / "d.xml"));
    EXPECT_EQ(d.validate().errorCode, 0) << d.validate().reason;
}

}  // namespace
