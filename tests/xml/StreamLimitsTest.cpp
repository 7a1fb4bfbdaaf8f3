// SPDX-License-Identifier: Apache-2.0
// What keeps the reading of an input document small and short: the limits both passes
// over a document hold it to (with the same message and line), the text the stream
// reader leaves unbuilt, a record read whole past its limit, a dictionary for each
// document, and a signal while a document is read.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "support/TestSupport.h"
#include "text/Limits.h"
#include "xml/XmlDocument.h"
#include "xml/XmlDocumentCheck.h"
#include "xml/XmlStreamReader.h"
#include "xml/XmlTreeCursor.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// ` a0="value" a1="value" ...` (or xmlns:a0="urn:value" ... with the prefix given).
std::string attributes(int count, const std::string& value = "", const std::string& prefix = "") {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " " + prefix + "a" + std::to_string(i) + "=\"" + (prefix.empty() ? "" : "urn:") + value + "\"";
    return text;
}

std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<N>";
    for (int i = 0; i < depth; ++i) text += "</N>";
    return text;
}

// The error text of what `step` throws; empty when it throws nothing.
std::string thrown(const std::function<void()>& step) {
    try {
        step();
    } catch (const Failure& failure) {
        return failure.errorText();
    }
    return {};
}

// The records (elements named R, read whole) of a walk into every other element, each as
// its field elements' names and first texts; the reading of the rest included.
std::vector<std::string> records(XmlElementCursor& cursor, const std::function<bool()>& readRest) {
    std::vector<std::string> seen;
    int depth = 0;
    for (;;) {
        if (cursor.element().nameIs("R")) {
            std::string fields;
            for (XmlNode field = cursor.record().firstElementChild(); field; field = field.nextElementSibling())
                fields += std::string(field.name()) + "=" +
                          std::string(field.firstChild() ? field.firstChild().valueText() : "") + ";";
            seen.push_back(fields);
        } else if (cursor.toFirstChild()) {
            ++depth;
            continue;
        }
        while (!cursor.toNextSibling())
            if (depth-- == 0) {
                if (!readRest()) seen.emplace_back("not well formed");
                return seen;
            }
    }
}

// What the stream reader finds, walking the whole document: the records, or the failure.
std::string streamOutcome(const std::string& path) {
    XmlStreamReader stream;
    std::string outcome;
    const std::string failure = thrown([&] {
        if (!stream.open(path)) {
            outcome = "not opened: " + stream.failure().reason;
            return;
        }
        for (const std::string& record : records(stream, [&] { return stream.readToEnd(); })) outcome += record + "\n";
    });
    return failure.empty() ? outcome : failure;
}

std::string checkOutcome(const std::string& path) {
    XmlDocumentCheck check;
    bool wellFormed = false;
    const std::string failure = thrown([&] { wellFormed = check.check(path, false); });
    if (!failure.empty()) return failure;
    return wellFormed ? "well formed" : "not well formed: " + check.parseError().reason;
}

TEST(InputLimits, BothPassesRefuseAnElementPastTheLimitsWithTheSameMessage) {
    TempDir dir;
    const std::string path = dir / "d.xml";
    const std::string tooMany = "Error - More than 1000 attributes on one element\nLocation - " + path;
    const std::string tooDeep = "Error - Elements nested more than 256 deep\nLocation - " + path;
    const std::string records = "<R><F>a</F></R>\n";
    struct Case {
        std::string label;
        std::string document;
        std::string failure;  // empty: the document is read whole
    };
    const std::vector<Case> cases = {
        {"1000 attributes", "<Root>\n" + records + "<R" + attributes(1000) + "/>\n</Root>", ""},
        {"1001 attributes", "<Root>\n" + records + "<R" + attributes(1001) + "/>\n</Root>", tooMany + ", line 3\n"},
        {"namespace declarations are attributes too",
         "<Root>\n" + records + "<R" + attributes(600, "n", "xmlns:") + attributes(401) + "/>\n</Root>",
         tooMany + ", line 3\n"},
        {"on the root element", "<Root" + attributes(1001) + ">\n" + records + "</Root>", tooMany + ", line 1\n"},
        // A start tag that comes to the parser in many reads is judged while it comes.
        {"long values",
         "<Root>\n" + records + records + "<G" + attributes(1001, std::string(300, 'v')) + ">\n" + records +
             "</G></Root>",
         tooMany + ", line 4\n"},
        // ... even one that never ends: the count, not a parse error, is what is reported.
        {"a start tag that never ends", "<Root>\n" + records + "<R" + attributes(3000, "v"), tooMany + ", line 3\n"},
        {"256 deep", "<Root>\n" + records + nested(255) + "\n</Root>", ""},
        {"257 deep", "<Root>\n" + records + nested(256) + "\n</Root>", tooDeep + ", line 3\n"},
        {"257 deep inside a record", "<Root>\n" + records + "<R><F>" + nested(254) + "</F></R>\n</Root>",
         tooDeep + ", line 3\n"},
    };
    for (const Case& c : cases) {
        writeFile(path, c.document);
        const std::string stream = streamOutcome(path);
        if (c.failure.empty()) {
            EXPECT_EQ(stream.rfind("F=a;\n", 0), 0u) << c.label << ": " << stream;
            EXPECT_EQ(checkOutcome(path), "well formed") << c.label;
        } else {
            EXPECT_EQ(stream, c.failure) << c.label;
            EXPECT_EQ(checkOutcome(path), c.failure) << c.label;
        }
    }
}

TEST(InputLimits, ARecordReadWholePastItsLimitFailsAndTheDocumentIsReadOn) {
    TempDir dir;
    const std::string path = dir / "d.xml";
    std::string emptyFields;
    for (int i = 0; i < 200000; ++i) emptyFields += "<F/>";
    const std::string longText(6 << 20, 't');
    const std::string tooLarge =
        "Error - Record element larger than 16 MB in memory: R\nLocation - " + path + ", line 3\n";
    struct Case {
        std::string label;
        std::string record;
        std::string rest;
        std::string failure;
        bool wellFormed;
    };
    // Beyond what the parser reads ahead of the record's end.
    std::string later;
    for (int i = 0; i < 1000; ++i) later += "<R><F>c</F></R>\n";
    const std::vector<Case> cases = {
        {"many empty fields", "<R>" + emptyFields + "</R>", "<R><F>c</F></R></Root>", tooLarge, true},
        {"long texts", "<R><F>" + longText + "</F><F>" + longText + "</F><F>" + longText + "</F></R>",
         "<R><F>c</F></R></Root>", tooLarge, true},
        {"the rest not well formed", "<R>" + emptyFields + "</R>", later + "</Broken></Root>", tooLarge, false},
        {"half as many empty fields", "<R>" + emptyFields.substr(0, emptyFields.size() / 2) + "</R>",
         "<R><F>c</F></R></Root>", "", true},
    };
    for (const Case& c : cases) {
        writeFile(path, "<Root>\n<R><F>a</F></R>\n" + c.record + "\n" + c.rest);
        XmlStreamReader stream;
        ASSERT_TRUE(stream.open(path)) << c.label;
        ASSERT_TRUE(stream.toFirstChild()) << c.label;
        EXPECT_EQ(stream.record().firstElementChild().firstChild().valueText(), "a") << c.label;
        ASSERT_TRUE(stream.toNextSibling()) << c.label;
        int fields = -1;
        const std::string failure = thrown([&] {
            fields = 0;
            for (XmlNode field = stream.record().firstElementChild(); field; field = field.nextElementSibling())
                ++fields;
        });
        EXPECT_EQ(failure, c.failure) << c.label;
        if (c.failure.empty()) {
            EXPECT_EQ(fields, 100000) << c.label;
        }
        // What was left unbuilt was parsed all the same.
        EXPECT_EQ(stream.readToEnd(), c.wellFormed) << c.label;
        EXPECT_EQ(stream.failed(), !c.wellFormed) << c.label;
    }
}

TEST(InputLimits, TextTheWalkDoesNotReadIsNotBuilt) {
    TempDir dir;
    const std::string path = dir / "d.xml";
    // Longer than a text node may be: inside a record (at the end) it is refused.
    const std::string longText(11 << 20, 'x');
    const std::string records = "<R><F>a</F></R>\n<R><F>b</F></R>\n";
    struct Case {
        std::string label;
        std::string document;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"between records", "<Root>\n" + records + longText + records + "</Root>", "F=a;\nF=b;\nF=a;\nF=b;\n"},
        {"in a group", "<Root><G>\n" + records + longText + "</G>" + records + "</Root>", "F=a;\nF=b;\nF=a;\nF=b;\n"},
        {"blanks", "<Root>\n" + records + std::string(longText.size(), ' ') + records + "</Root>",
         "F=a;\nF=b;\nF=a;\nF=b;\n"},
    };
    for (const Case& c : cases) {
        writeFile(path, c.document);
        EXPECT_EQ(streamOutcome(path), c.outcome) << c.label;
    }
    // Nor is text inside an element passed over unread, or in what is read only to the end.
    writeFile(path, "<Root>\n" + records + "<Skipped>" + longText + "</Skipped>\n" + records + "<R><F>" + longText +
                        "</F></R></Root>");
    XmlStreamReader stream;
    ASSERT_TRUE(stream.open(path));
    ASSERT_TRUE(stream.toFirstChild());
    while (!stream.element().nameIs("Skipped")) ASSERT_TRUE(stream.toNextSibling());
    ASSERT_TRUE(stream.toNextSibling());
    EXPECT_EQ(stream.record().firstElementChild().firstChild().valueText(), "a");
    EXPECT_TRUE(stream.readToEnd());

    // Inside a record it is built, and held to the text limit.
    writeFile(path, "<Root>\n" + records + "<R><F>" + longText + "</F></R></Root>");
    const std::string inRecord = streamOutcome(path);
    EXPECT_EQ(inRecord.rfind("Parsing Error\n", 0), 0u) << inRecord.substr(0, 200);
}

// The parser reads ahead of the walk, so what it meets before the walk gets there must
// still be built: runs of blanks and text of every length around the chunks the reader
// parses, between records and groups, take nothing from the records.
TEST(InputLimits, RecordsKeepTheirTextWhateverLiesBetweenThem) {
    TempDir dir;
    const std::string path = dir / "d.xml";
    std::string document = "<Root>";
    int n = 0;
    for (const std::size_t run :
         std::initializer_list<std::size_t>{0, 1, 300, 510, 511, 512, 513, 1023, 1024, 4095, 4096, 4097, 5000, 70000}) {
        for (const char filler : {' ', 'x'}) {
            const std::string between(run, filler);
            const std::string value = "v" + std::to_string(n++);
            const std::string record = "<R><F>" + value + "</F><G>" + value + "</G></R>";
            const std::string spread = "<R><F>" + value + "</F>" + between + "<G>" + value + "</G></R>";
            document += between + record + between + "<Group>" + record + between + spread + between + record +
                        between + "</Group>";
        }
    }
    writeFile(path, document + "</Root>");
    XmlDocument loaded;
    loaded.setValidateOnParse(false);
    ASSERT_TRUE(loaded.load(path));
    XmlTreeCursor tree(loaded.documentElement(), loaded.path());
    const std::vector<std::string> expected = records(tree, [] { return true; });
    ASSERT_EQ(expected.size(), 112u);
    XmlStreamReader stream;
    ASSERT_TRUE(stream.open(path));
    EXPECT_EQ(records(stream, [&] { return stream.readToEnd(); }), expected);
}

// A dictionary holds at most 10,000,000 bytes of names; a run whose documents hold more
// between them reads each one all the same.
TEST(InputLimits, EachDocumentHasADictionaryOfItsOwn) {
    TempDir dir;
    XmlStreamReader stream;
    for (int document = 0; document < 12; ++document) {
        std::string names;
        for (int i = 0; i < 1000; ++i)
            names += " " + std::string(1000, static_cast<char>('a' + document)) + std::to_string(i) + "=\"\"";
        writeFile(dir / "d.xml", "<Root" + names + "><R><F>ok</F></R></Root>");
        ASSERT_TRUE(stream.open(dir / "d.xml")) << document << ": " << stream.failure().reason;
        ASSERT_TRUE(stream.toFirstChild()) << document;
        EXPECT_EQ(stream.record().firstElementChild().firstChild().valueText(), "ok") << document;
        EXPECT_TRUE(stream.readToEnd()) << document << ": " << stream.failure().reason;
    }
}

// A signal ends the reading at the parser's next read, in either pass.
TEST(InputLimits, ASignalEndsTheReadingOfADocument) {
    TempDir dir;
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "<R><F>" + std::to_string(i) + "</F></R>\n";
    writeFile(dir / "d.xml", "<Root>\n" + many + "</Root>\n");
    const std::string interrupted = "Error - Interrupted by SIGTERM: the run ends after the last complete record\n";
    installInterruptionHandlers();
    XmlStreamReader stream;
    ASSERT_TRUE(stream.open(dir / "d.xml"));
    ASSERT_TRUE(stream.toFirstChild());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    int read = 0;
    EXPECT_EQ(thrown([&] {
                  do ++read;
                  while (stream.record() && stream.toNextSibling());
              }),
              interrupted);
    EXPECT_LT(read, 100000);
    // The rest is not read for its faults: the run is to end.
    EXPECT_TRUE(stream.readToEnd());

    XmlDocumentCheck check;
    EXPECT_EQ(thrown([&] { static_cast<void>(check.check(dir / "d.xml", false)); }), interrupted);
    EXPECT_EQ(thrown([&] { static_cast<void>(stream.open(dir / "d.xml")); }), interrupted);
    clearInterruption();
}

}  // namespace
