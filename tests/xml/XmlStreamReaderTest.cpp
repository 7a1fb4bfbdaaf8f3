// SPDX-License-Identifier: Apache-2.0
// Documents read as streams: the walk of the stream reader against the walk over a loaded
// tree, its faults, and the checking pass whose reports must be those of a load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "failure/Failure.h"
#include "support/TestSupport.h"
#include "xml/RecordSchema.h"
#include "xml/XmlDocument.h"
#include "xml/XmlDocumentCheck.h"
#include "xml/XmlStreamReader.h"
#include "xml/XmlTreeCursor.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

void expectSameReport(const ParseError& expected, const ParseError& actual, const std::string& label) {
    EXPECT_EQ(actual.failed(), expected.failed()) << label;
    EXPECT_EQ(actual.reason, expected.reason) << label;
    EXPECT_EQ(actual.srcText, expected.srcText) << label;
    EXPECT_EQ(actual.url, expected.url) << label;
    EXPECT_EQ(actual.filepos, expected.filepos) << label;
    EXPECT_EQ(actual.line, expected.line) << label;
    EXPECT_EQ(actual.linepos, expected.linepos) << label;
}

TEST(XmlDocumentCheck, ReportsWhatALoadReports) {
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"fine", "<?xml version=\"1.0\"?>\n<Root a=\"1\"><R>x</R>\n<!-- c --><R/></Root>\n"},
        {"mismatch near the end", "<Root>\n<R>x</R>\n<R>y</R>\n<Broken></Root>\n"},
        {"unfinished", "<Root>\n<R>x</R>\n<R>y</R"},
        {"empty", ""},
        {"content after the root", "<Root/>\n<Root/>"},
        {"undeclared prefix", "<Root>\n<p:R/></Root>"},
        {"not UTF-8", "<Root>\n<R>caf\xE9</R></Root>"},
        {"entity declaration", "<!DOCTYPE Root [\n<!ENTITY e \"text\">\n]>\n<Root>&e;</Root>"},
        {"undefined entity", "<Root>\n<R>&nothing;</R></Root>"},
        {"long line", "<Root>" + std::string(300, ' ') + "<R></Root>"},
    };
    for (const auto& [label, text] : documents) {
        writeFile(dir / "d.xml", text);
        XmlDocument loaded;
        loaded.setValidateOnParse(false);
        const bool loads = loaded.load(dir / "d.xml");
        XmlDocumentCheck check;
        EXPECT_EQ(check.check(dir / "d.xml", false), loads) << label;
        expectSameReport(loaded.parseError(), check.parseError(), label);
        EXPECT_FALSE(check.validationError().failed()) << label;
    }
    std::filesystem::create_directory(dir.path() / "folder");
    for (const std::string& path : {dir / "folder", dir / "missing.xml"}) {
        XmlDocument loaded;
        EXPECT_FALSE(loaded.load(path));
        XmlDocumentCheck check;
        EXPECT_FALSE(check.check(path, true));
        expectSameReport(loaded.parseError(), check.parseError(), path);
    }
}

TEST(XmlDocumentCheck, ValidatesAsALoadedDocumentIsValidated) {
    TempDir dir;
    record_schema::writeInto(dir);
    const std::string& head = record_schema::kHead;
    std::string many;
    for (int i = 0; i < 500; ++i) many += "<R><A>" + std::to_string(i) + "</A></R>\n";
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"valid", head + many + "</Root>"},
        {"a text too long near the end", head + many + "<R><B>four</B></R>\n" + many + "</Root>"},
        {"a text over lines", head + "<R><B>fo\nur</B>\n</R></Root>"},
        {"an element out of order", head + "<R>\n<B>x</B>\n<A>1</A></R></Root>"},
        {"an element missing", head + "<R/>\n<Other\n/></Root>"},
        {"an attribute not declared", head + "<R\n c=\"1\"/></Root>"},
        {"no schema named", "<Root><R/></Root>"},
        {"a schema that is not there",
         "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:noNamespaceSchemaLocation=\"None.xsd\"><R/></Root>"},
    };
    for (const auto& [label, text] : documents) {
        writeFile(dir / "d.xml", text);
        XmlDocument loaded;
        loaded.setValidateOnParse(false);
        ASSERT_TRUE(loaded.load(dir / "d.xml")) << label;
        XmlDocumentCheck check;
        ASSERT_TRUE(check.check(dir / "d.xml", true)) << label;
        expectSameReport(loaded.validate(), check.validationError(), label);
    }
    // Not being well formed is reported before not being valid.
    writeFile(dir / "d.xml", head + "<R><B>four</B></R>\n" + many + "<Broken></Root>");
    XmlDocumentCheck check;
    EXPECT_FALSE(check.check(dir / "d.xml", true));
    EXPECT_EQ(check.parseError().line, 503);
    EXPECT_FALSE(check.validationError().failed());
}

// A pre-order walk: each element with its line, and the end of each element whose
// children ended, as both cursors see them; the records (elements named R) whole.
std::vector<std::string> walk(XmlElementCursor& cursor) {
    std::vector<std::string> seen;
    int depth = 0;
    for (;;) {
        const XmlNode element = cursor.element();
        seen.push_back(std::string(element.name()) + " line " + std::to_string(element.line()) + " " +
                       std::string(element.attribute("n").value_or("")));
        if (element.nameIs("R")) {
            const XmlNode record = cursor.record();
            for (XmlNode child = record.firstElementChild(); child; child = child.nextElementSibling())
                seen.push_back("  " + std::string(child.name()) + "=" +
                               std::string(child.firstChild() ? child.firstChild().valueText() : "") + " at " +
                               child.location());
        } else if (cursor.toFirstChild()) {
            ++depth;
            continue;
        }
        while (!cursor.toNextSibling()) {
            if (depth-- == 0) return seen;
            seen.push_back("end of " + std::string(cursor.element().name()));
        }
    }
}

TEST(XmlStreamReader, WalksAsTheWalkOverTheLoadedTree) {
    TempDir dir;
    writeFile(dir / "d.xml",
              "<?xml version=\"1.0\"?>\n<!-- before -->\n<Root xmlns:p=\"urn:p\" n=\"root\">\n"
              "  <R n=\"1\"><F>a</F><G>b &amp; c</G></R>\n"
              "  <Group n=\"g\">text<?pi x?>\n    <R><F>d</F></R><Empty/><Inner><R/></Inner>\n  </Group>\n"
              "  <p:R n=\"prefixed\"/>\n  <Last/>\n</Root>\n<!-- after -->\n");
    XmlDocument loaded;
    loaded.setValidateOnParse(false);
    ASSERT_TRUE(loaded.load(dir / "d.xml"));
    XmlTreeCursor tree(loaded.documentElement(), loaded.path());
    const std::vector<std::string> expected = walk(tree);
    ASSERT_GT(expected.size(), 10u);

    XmlStreamReader stream;
    ASSERT_TRUE(stream.open(dir / "d.xml")) << stream.failure().reason;
    EXPECT_EQ(walk(stream), expected);
    EXPECT_TRUE(stream.readToEnd());
    EXPECT_FALSE(stream.failed());
}

// Every node below `node`, in document order, with its type, name and value.
void listNodes(const XmlNode& node, const std::string& indent, std::vector<std::string>& seen) {
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        seen.push_back(indent + std::to_string(child.nodeType()) + " " + std::string(child.name()) + " [" +
                       std::string(child.nodeValue().value_or("")) + "]");
        listNodes(child, indent + "  ", seen);
    }
}

// A record read from the stream holds every node of its fields, as the loaded tree does:
// CDATA sections, comments, processing instructions and elements stay where they stand,
// so the value joined from a field's text pieces is the same on both paths, also for texts
// that the reader takes in over several of its reads.
TEST(XmlStreamReader, ARecordHoldsEveryNodeOfItsFields) {
    TempDir dir;
    const std::vector<std::string> fields = {"<F><![CDATA[Widget, <blue>]]></F>",
                                             "<F>Wid<!--x-->get</F>",
                                             "<F>Wid<?x y?>get</F>",
                                             "<F>a<![CDATA[b]]>c</F>",
                                             "<F><!--only--></F>",
                                             "<F><b>Widget</b></F>",
                                             "<F>Wid<b>g</b>et</F>",
                                             "<F/>",
                                             "<F>a&amp;b&#233;</F>"};
    std::string records;
    std::vector<std::string> longValues;
    for (int i = 0; i < 300; ++i) {
        records += "<R n=\"" + std::to_string(i) + "\">" + fields[static_cast<std::size_t>(i) % fields.size()];
        // Long texts at every offset, most of them over a boundary of the reader's input.
        longValues.push_back(std::string(static_cast<std::size_t>(1000 + i * 7), static_cast<char>('a' + i % 26)));
        records += "<L>" + longValues.back().substr(0, 500) + "<!--c-->" + longValues.back().substr(500) + "</L></R>\n";
    }
    writeFile(dir / "d.xml", "<?xml version=\"1.0\"?>\n<Root>\n" + records + "</Root>\n");
    XmlDocument loaded;
    loaded.setValidateOnParse(false);
    ASSERT_TRUE(loaded.load(dir / "d.xml"));
    const std::vector<XmlNode> expected = loaded.documentElement().elementsByTagName("R");
    ASSERT_EQ(expected.size(), 300u);

    XmlStreamReader stream;
    ASSERT_TRUE(stream.open(dir / "d.xml"));
    ASSERT_TRUE(stream.toFirstChild());
    std::size_t index = 0;
    do {
        ASSERT_LT(index, expected.size());
        SCOPED_TRACE(index);
        const XmlNode record = stream.record();
        std::vector<std::string> fromStream;
        std::vector<std::string> fromTree;
        listNodes(record, "", fromStream);
        listNodes(expected[index], "", fromTree);
        EXPECT_EQ(fromStream, fromTree);
        std::string joined;
        EXPECT_TRUE(
            record.firstElementByTagName("L").forEachTextPiece([&](std::string_view piece) { joined += piece; }));
        EXPECT_EQ(joined, longValues[index]);
        ++index;
    } while (stream.toNextSibling());
    EXPECT_EQ(index, expected.size());
    EXPECT_TRUE(stream.readToEnd());
}

TEST(XmlStreamReader, AFaultFailsTheMoveThatMeetsItAsAParseError) {
    TempDir dir;
    // Records the walk reads before it comes to the fault (the reader parses ahead in
    // small pieces, so it may meet the fault a few records early).
    std::string records;
    for (int i = 0; i < 2000; ++i) records += "<R><F>" + std::to_string(i) + "</F></R>\n";
    writeFile(dir / "d.xml", "<Root>\n" + records + "<R><F>x</R>\n<R/></Root>\n");
    XmlStreamReader stream;
    ASSERT_TRUE(stream.open(dir / "d.xml"));
    ASSERT_TRUE(stream.toFirstChild());
    std::vector<std::string> values;
    try {
        do values.emplace_back(stream.record().firstElementChild().firstChild().valueText());
        while (stream.toNextSibling());
        FAIL() << "the fault was not met";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.failureCode(), failure_code::kInputNotParsed);
        EXPECT_EQ(failure.errorText().rfind("Parsing Error\n", 0), 0u) << failure.errorText();
    }
    ASSERT_GT(values.size(), 1000u);
    ASSERT_LE(values.size(), 2000u);
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], std::to_string(i));
    EXPECT_TRUE(stream.failed());
    EXPECT_EQ(stream.failure().line, 2002);
    EXPECT_FALSE(stream.readToEnd());

    // Reading the rest finds a fault the walk never reached.
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "<R/>\n";
    writeFile(dir / "d.xml", "<Root>" + many + "</Root><Extra/>");
    ASSERT_TRUE(stream.open(dir / "d.xml"));
    EXPECT_FALSE(stream.failed());
    EXPECT_FALSE(stream.readToEnd());
    EXPECT_TRUE(stream.failed());

    // What fails before the root element's start tag ends fails the opening, with the
    // report of a load: an entity declaration (refused before anything is read), or a
    // prefix the root element does not declare.
    for (const std::string text : {"<!DOCTYPE Root [<!ENTITY e \"x\">]>\n<Root a=\"&e;\"/>", "<p:Root><R/></p:Root>"}) {
        writeFile(dir / "d.xml", text);
        XmlDocument loaded;
        EXPECT_FALSE(loaded.load(dir / "d.xml"));
        EXPECT_FALSE(stream.open(dir / "d.xml")) << text;
        expectSameReport(loaded.parseError(), stream.failure(), text);
    }
}

}  // namespace
