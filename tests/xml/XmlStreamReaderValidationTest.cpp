// SPDX-License-Identifier: Apache-2.0
// The stream reader validating while it reads: what the schema rejects is what the
// checking pass rejects, noted apart from faults of the parse, and a reader that served a
// validated document serves the next one, validated or not, as a fresh one would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "xml/RecordSchema.h"
#include "xml/XmlDocumentCheck.h"
#include "xml/XmlStreamReader.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

TEST(XmlStreamReaderValidation, RejectsWhatTheCheckRejects) {
    TempDir dir;
    record_schema::writeInto(dir);
    const std::string& head = record_schema::kHead;
    std::string many;
    for (int i = 0; i < 500; ++i) many += "<R><A>" + std::to_string(i) + "</A></R>\n";
    struct Case {
        std::string label;
        std::string text;
        bool validate;
    };
    // One reader for all, in this order: validated documents, then one read without the
    // schema (what it would reject goes unnoticed), then validated ones again.
    const std::vector<Case> cases = {
        {"valid", head + many + "</Root>", true},
        {"a text too long near the end", head + many + "<R><B>four</B></R>\n" + many + "</Root>", true},
        {"not read against the schema", head + "<R><B>four</B></R></Root>", false},
        {"an element out of order", head + "<R>\n<B>x</B>\n<A>1</A></R></Root>", true},
        {"an element missing", head + "<R/>\n<Other\n/></Root>", true},
        {"an attribute not declared", head + "<R\n c=\"1\"/></Root>", true},
        {"a number that is none", head + many + "<R><A>x</A></R></Root>", true},
        {"valid again", head + "<R><A>1</A><B>abc</B></R></Root>", true},
    };
    XmlStreamReader reader;
    for (const Case& c : cases) {
        writeFile(dir / "d.xml", c.text);
        XmlDocumentCheck check;
        ASSERT_TRUE(check.check(dir / "d.xml", true)) << c.label;
        _xmlSchema* schema = nullptr;
        if (c.validate) {
            XmlDocumentCheck prolog;
            schema = prolog.namedSchema(dir / "d.xml");
            ASSERT_NE(schema, nullptr) << c.label;
        }
        ASSERT_TRUE(reader.open(dir / "d.xml", schema)) << c.label;
        EXPECT_TRUE(reader.readToEnd()) << c.label << ": not a fault of the parse";
        EXPECT_FALSE(reader.failed()) << c.label;
        EXPECT_EQ(reader.rejected(), c.validate && check.validationError().failed()) << c.label;
        reader.close();
    }
}

}  // namespace
