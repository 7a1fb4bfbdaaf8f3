// SPDX-License-Identifier: Apache-2.0
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "support/TestSupport.h"
#include "text/CodePage.h"
#include "xml/OutputDocument.h"
#include "xml/XmlDocument.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(OutputDocumentBuild, SerialisesDeclarationNamespaceAndEscapes) {
    OutputDocument d;
    d.appendDeclaration();
    auto root = d.appendElement(OutputDocument::kDocumentNode, "Root");
    d.setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", "s.xsd");
    auto a = d.appendElement(root, "A");
    d.appendText(a, "x<y & z>\r\n\"q\"");
    d.appendElement(root, "Empty");
    auto b = d.appendElement(root, "B");
    d.setAttribute(b, "k", "v\"1\"\t");
    d.appendText(b, "1");
    EXPECT_EQ(d.serialize(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"s.xsd\">"
              "<A>x&lt;y &amp; z&gt;&#13;\n\"q\"</A><Empty/><B k=\"v&quot;1&quot;&#9;\">1</B></Root>\n");
    EXPECT_EQ(d.elementName(a), "A");
    EXPECT_EQ(d.documentElement(), root);
}

TEST(OutputDocumentBuild, AnExplicitNamespaceDeclarationIsNotRepeated) {
    OutputDocument d;
    auto root = d.appendElement(OutputDocument::kDocumentNode, "CSVFile");
    d.setAttribute(root, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    d.setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", "CSVFile.xsd");
    EXPECT_EQ(d.serialize(),
              "<CSVFile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:noNamespaceSchemaLocation=\"CSVFile.xsd\"/>\n");
}

TEST(OutputDocumentBuild, RefusesWhatXmlCannotCarry) {
    OutputDocument d;
    auto root = d.appendElement(OutputDocument::kDocumentNode, "Root");
    EXPECT_THROW(d.appendElement(root, "1bad"), ComError);
    EXPECT_THROW(d.appendElement(root, ""), ComError);
    EXPECT_THROW(d.appendElement(OutputDocument::kDocumentNode, "Second"), ComError);
    try {
        d.appendText(root, std::string("a\x01"
                                       "b"));
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_NE(e.description().find("<Root>"), std::string::npos);
        EXPECT_NE(e.description().find("\\x01"), std::string::npos) << e.description();
    }
    EXPECT_THROW(d.appendText(root, "\xC3"), ComError);  // malformed UTF-8
    EXPECT_THROW(d.appendText(12345, "x"), ComError);    // no such node
    EXPECT_EQ(d.serialize(), "<Root/>\n");
}

TEST(OutputDocumentBuild, CodePageTextIsConvertedToUtf8) {
    ::setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(CodePage::initialize());
    OutputDocument d;
    auto root = d.appendElement(OutputDocument::kDocumentNode, "R");
    d.appendLocalText(root, "caf\xE9");
    EXPECT_EQ(d.serialize(), "<R>caf\xC3\xA9</R>\n");
}

TEST(OutputDocumentSave, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeFile(dir / "out.xml", "old");
    OutputDocument d;
    auto root = d.appendElement(OutputDocument::kDocumentNode, "R");
    d.appendText(root, "line1\r\nline2");
    d.save(dir / "out.xml");
    EXPECT_EQ(readFile(dir / "out.xml"), "<R>line1&#13;\nline2</R>\n");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    // What was saved loads back with the carriage return intact.
    XmlDocument back;
    back.setValidateOnParse(false);
    ASSERT_TRUE(back.load(dir / "out.xml"));
    EXPECT_EQ(back.documentElement().firstChild().valueText(), "line1\r\nline2");
}

TEST(OutputDocumentSave, FailureIsReportedAndNamesThePath) {
    TempDir dir;
    OutputDocument d;
    d.appendElement(OutputDocument::kDocumentNode, "R");
    const IoResult<> saved = d.trySave(dir / "no/such/dir/out.xml");
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.error().status, 0u);
    EXPECT_NE(saved.error().reason.find("no/such/dir/out.xml"), std::string::npos);
    EXPECT_THROW(d.save(dir / "no/such/dir/out.xml"), ComError);
}

// A target that is a device or a pipe is written in place: renaming a temporary file
// over it would put a regular file where the special file was (run as root, saving
// to /dev/null would replace the device).
TEST(OutputDocumentSave, ASpecialFileIsWrittenInPlaceNotReplaced) {
    TempDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputDocument d;
    auto root = d.appendElement(OutputDocument::kDocumentNode, "R");
    d.appendText(root, "x");
    const IoResult<> saved = d.trySave(fifo);
    EXPECT_TRUE(saved) << saved.error().reason;
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    ASSERT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";
    char buffer[64] = {};
    ssize_t n = ::read(reader, buffer, sizeof buffer - 1);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "<R>x</R>\n");

    // A full device: the save fails and the device stays.
    struct stat full {};
    if (::stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode)) {
        const IoResult<> onFull = d.trySave("/dev/full");
        EXPECT_FALSE(onFull);
        EXPECT_EQ(onFull.error().status, status::kWriteFault);
        ASSERT_EQ(::stat("/dev/full", &full), 0);
        EXPECT_TRUE(S_ISCHR(full.st_mode));
    }
}

// The file that replaces an existing one keeps its permissions: a private file
// does not become readable by others because it was saved again.
TEST(OutputDocumentSave, AReplacedFileKeepsItsPermissions) {
    TempDir dir;
    writeFile(dir / "out.xml", "old");
    std::filesystem::permissions(dir / "out.xml",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    OutputDocument d;
    d.appendElement(OutputDocument::kDocumentNode, "R");
    d.save(dir / "out.xml");
    EXPECT_EQ(readFile(dir / "out.xml"), "<R/>\n");
    EXPECT_EQ(std::filesystem::status(dir / "out.xml").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Saving through a symbolic link writes the file it points to; the link stays.
TEST(OutputDocumentSave, ASymbolicLinkIsWrittenThrough) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    writeFile(dir / "real/out.xml", "old");
    std::filesystem::create_symlink("real/out.xml", dir / "link.xml");
    OutputDocument d;
    d.appendText(d.appendElement(OutputDocument::kDocumentNode, "R"), "new");
    d.save(dir / "link.xml");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.xml"));
    EXPECT_EQ(readFile(dir / "real/out.xml"), "<R>new</R>\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);
}

TEST(OutputDocumentValidate, RelativeSchemaResolvesAgainstWorkingDirectoryUntilSaved) {
    TempDir dir;
    writeFile(dir / "r.xsd",
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"R\" type=\"xs:integer\"/>"
              "</xs:schema>");
    auto build = [](const char* text) {
        OutputDocument d;
        auto root = d.appendElement(OutputDocument::kDocumentNode, "R");
        d.setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", "r.xsd");
        d.appendText(root, text);
        return d;
    };
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    OutputDocument good = build("12");
    OutputDocument bad = build("twelve");
    EXPECT_EQ(good.validate().errorCode, 0) << good.validate().reason;
    ParseError e = bad.validate();
    EXPECT_NE(e.errorCode, 0);
    EXPECT_NE(e.reason.find("twelve"), std::string::npos) << e.reason;
    std::filesystem::current_path(cwd);
    // Once saved in the schema's directory, the location resolves there.
    good.save(dir / "saved.xml");
    EXPECT_EQ(good.validate().errorCode, 0) << good.validate().reason;
}

// Entries of a directory by name, dot files included.
std::vector<std::string> entriesOf(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(directory)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A document of every kind of node: declaration, attributes set, replaced and escaped,
// empty elements with and without attributes, an empty text, nested groups closed by
// later siblings at several depths, and enough rows that the streamed bytes go to the
// file in several blocks before the end.
void buildLarge(OutputDocument& d, int rows) {
    d.appendDeclaration();
    const auto root = d.appendElement(OutputDocument::kDocumentNode, "Root");
    d.setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", "r.xsd");
    d.setAttribute(root, "k", "first");
    d.setAttribute(root, "k", "a\"b\tc");
    for (int i = 0; i < rows; ++i) {
        const auto group = d.appendElement(root, "Group");
        const auto row = d.appendElement(group, "Row");
        d.appendText(d.appendElement(row, "N"), std::to_string(i));
        d.appendText(d.appendElement(row, "T"), "x<y & z>\r\n");
        d.appendElement(row, "Empty");
        d.setAttribute(d.appendElement(row, "Flag"), "on", "1");
        d.appendText(d.appendElement(row, "Blank"), "");
        if (i % 3 == 0) d.appendLocalText(d.appendElement(group, "After"), "caf\xE9");
    }
}

TEST(OutputDocumentStream, TheSavedFileHoldsTheBytesOfTheDocumentBuiltInMemory) {
    ::setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(CodePage::initialize());
    OutputDocument inMemory;
    buildLarge(inMemory, 30000);
    const std::string expected = inMemory.serialize();
    ASSERT_GT(expected.size(), std::size_t{3} << 20);

    // A new file and one replaced; and a document with no root at all.
    for (const bool replacing : {false, true}) {
        TempDir dir;
        if (replacing) writeFile(dir / "out.xml", "old");
        OutputDocument streamed;
        streamed.streamTo(dir / "out.xml");
        EXPECT_TRUE(streamed.streaming());
        buildLarge(streamed, 30000);
        // Nothing under the target's name while it is built.
        if (replacing) {
            EXPECT_EQ(readFile(dir / "out.xml"), "old");
        } else {
            EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{});
        }
        streamed.save(dir / "out.xml");
        EXPECT_EQ(readFile(dir / "out.xml"), expected);
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"out.xml"});
    }
    TempDir dir;
    OutputDocument declarationOnly;
    declarationOnly.streamTo(dir / "d.xml");
    declarationOnly.appendDeclaration();
    declarationOnly.save(dir / "d.xml");
    EXPECT_EQ(readFile(dir / "d.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

// A document dropped before its save (the run failed or was interrupted) leaves no file
// and no temporary file, however much of it was written; a file that was there stays.
TEST(OutputDocumentStream, ADocumentThatFailsMidwayLeavesNothingBehind) {
    for (const bool existing : {false, true}) {
        TempDir dir;
        if (existing) writeFile(dir / "out.xml", "previous");
        {
            OutputDocument d;
            d.streamTo(dir / "out.xml");
            buildLarge(d, 20000);
            const auto root = d.documentElement();
            EXPECT_THROW(d.appendText(d.appendElement(root, "Bad"), "a\x01"), ComError);
        }
        EXPECT_EQ(entriesOf(dir.path()), existing ? std::vector<std::string>{"out.xml"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_EQ(readFile(dir / "out.xml"), "previous");
        }
    }
    // A save that cannot be made fails when the save is asked for, and leaves nothing.
    TempDir dir;
    OutputDocument d;
    d.streamTo(dir / "missing/out.xml");
    buildLarge(d, 10);
    const IoResult<> saved = d.trySave(dir / "missing/out.xml");
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.error().status, status::kPathNotFound);
    EXPECT_NE(saved.error().reason.find("Cannot save to " + (dir / "missing/out.xml")), std::string::npos);
    if (std::filesystem::is_character_file("/dev/full")) {
        OutputDocument full;
        full.streamTo("/dev/full");
        buildLarge(full, 10);
        const IoResult<> onFull = full.trySave("/dev/full");
        EXPECT_FALSE(onFull);
        EXPECT_EQ(onFull.error().status, status::kWriteFault);
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
}

// Once an element's subtree is complete its bytes are final: a child for it, or an
// attribute for an element whose start tag is written, is refused instead of landing in
// the wrong place.
TEST(OutputDocumentStream, ACompletedPartCannotBeChanged) {
    TempDir dir;
    OutputDocument d;
    d.streamTo(dir / "out.xml");
    const auto root = d.appendElement(OutputDocument::kDocumentNode, "R");
    const auto first = d.appendElement(root, "A");
    const auto inner = d.appendElement(first, "In");
    d.appendElement(root, "B");
    EXPECT_THROW(d.appendElement(first, "Late"), ComError);
    EXPECT_THROW(d.appendText(inner, "late"), ComError);
    EXPECT_THROW(d.setAttribute(root, "late", "1"), ComError);
    EXPECT_EQ(d.elementName(root), "R");
    d.save(dir / "out.xml");
    EXPECT_EQ(readFile(dir / "out.xml"), "<R><A><In/></A><B/></R>\n");
    EXPECT_THROW(d.appendElement(root, "AfterSave"), ComError);
}

// Validation of the streamed file gives what validation of the same document in memory
// gives, field by field, and leaves the saved bytes as they would have been.
TEST(OutputDocumentStream, ValidationOfTheStreamedFileMatchesTheDocumentInMemory) {
    TempDir dir;
    writeFile(dir / "r.xsd",
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
              "<xs:element name=\"R\"><xs:complexType><xs:sequence>"
              "<xs:element name=\"V\" type=\"xs:integer\" maxOccurs=\"unbounded\"/>"
              "</xs:sequence><xs:attribute name=\"a\" type=\"xs:integer\"/></xs:complexType></xs:element>"
              "</xs:schema>");
    std::filesystem::create_directory(dir / "sub");
    struct Case {
        const char* name;
        const char* location;  // empty: no schema location
        std::vector<std::string> values;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"valid, many values", "../r.xsd", std::vector<std::string>(50000, "12"), true},
        {"a bad value near the end", "../r.xsd",
         [] {
             std::vector<std::string> v(50000, "7");
             v[49990] = "twelve";
             return v;
         }(),
         false},
        {"a bad value after line ends", "../r.xsd", {"1", "2\n\n", "x\ny"}, false},
        {"an unexpected element", "../r.xsd", {"1", "<Other>"}, false},
        {"text where only elements may be", "../r.xsd", {"1\n", "#\nloose\n"}, false},
        {"no schema location", "", {"1"}, false},
        {"a schema that is not there", "../none.xsd", {"1"}, false},
    };
    const auto build = [](OutputDocument& d, const Case& c) {
        d.appendDeclaration();
        const auto root = d.appendElement(OutputDocument::kDocumentNode, "R");
        if (*c.location) d.setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", c.location);
        for (const std::string& value : c.values) {
            if (value == "<Other>")
                d.appendElement(root, "Other");
            else if (value[0] == '#')
                d.appendText(root, value.substr(1));
            else
                d.appendText(d.appendElement(root, "V"), value);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputDocument inMemory;
        build(inMemory, c);
        const ParseError expected = inMemory.validate(dir / "sub");
        EXPECT_EQ(expected.failed(), !c.valid) << expected.reason;

        const std::string target = dir / "sub/out.xml";
        OutputDocument streamed;
        streamed.streamTo(target);
        build(streamed, c);
        const ParseError got = streamed.validate(dir / "sub");
        EXPECT_EQ(got.failed(), expected.failed());
        EXPECT_EQ(got.reason, expected.reason);
        EXPECT_EQ(got.srcText, expected.srcText);
        EXPECT_EQ(got.url, expected.url);
        EXPECT_EQ(got.filepos, expected.filepos);
        EXPECT_EQ(got.line, expected.line);
        EXPECT_EQ(got.linepos, expected.linepos);
        EXPECT_FALSE(std::filesystem::exists(target));
        if (!c.valid) continue;
        streamed.save(target);
        EXPECT_EQ(readFile(target), inMemory.serialize());
        std::filesystem::remove(target);
    }
}

}  // namespace

namespace {

// A streamed validation names the element its first error concerns: by its path, with a
// position where the element has siblings of its name (those after it included), and by
// the numbers of it and its ancestors, which are the document's handles of them.
TEST(OutputDocumentStream, ValidationNamesTheElementConcerned) {
    TempDir dir;
    writeFile(dir / "g.xsd",
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
              "<xs:element name=\"R\"><xs:complexType><xs:sequence>"
              "<xs:element name=\"G\" maxOccurs=\"unbounded\"><xs:complexType><xs:sequence>"
              "<xs:element name=\"V\" type=\"xs:integer\" maxOccurs=\"unbounded\"/>"
              "</xs:sequence></xs:complexType></xs:element>"
              "</xs:sequence></xs:complexType></xs:element></xs:schema>");
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> groups;  // the values of the V elements of each G
        std::string path;
        std::vector<std::size_t> route;  // the element's G and V (0 for none), from 1
    };
    const std::vector<Case> cases = {
        {"a value among others", {{"1"}, {"1", "2", "x", "4"}}, "/R/G[2]/V[3]", {2, 3}},
        {"the only value of the only group", {{"x"}}, "/R/G/V", {1, 1}},
        {"the first of two values", {{"x", "2"}, {"3"}}, "/R/G[1]/V[1]", {1, 1}},
        {"a group without values", {{"1"}, {}}, "/R/G[2]", {2, 0}},
        {"an element not expected", {{"1", "<W>"}}, "/R/G/W", {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputDocument d;
        d.streamTo(dir / "out.xml");
        d.appendDeclaration();
        const auto root = d.appendElement(OutputDocument::kDocumentNode, "R");
        d.setSchemaInstanceAttribute(root, "noNamespaceSchemaLocation", "g.xsd");
        std::vector<std::uint32_t> expected = {root};
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            const auto group = d.appendElement(root, "G");
            if (g + 1 == c.route[0]) expected.push_back(group);
            for (std::size_t v = 0; v < c.groups[g].size(); ++v) {
                const std::string& value = c.groups[g][v];
                const auto element = d.appendElement(group, value == "<W>" ? "W" : "V");
                if (value != "<W>") d.appendText(element, value);
                if (g + 1 == c.route[0] && v + 1 == c.route[1]) expected.push_back(element);
            }
        }
        const ParseError e = d.validate(dir.path().string());
        EXPECT_TRUE(e.failed());
        EXPECT_EQ(e.elementPath, c.path) << e.reason;
        EXPECT_EQ(e.elementNumbers, expected);
    }
}

}  // namespace
