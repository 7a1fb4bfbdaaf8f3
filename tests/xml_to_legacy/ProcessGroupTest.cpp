// SPDX-License-Identifier: Apache-2.0
// The grammar-directed walk of an input document: the header by position, then the
// other children matched by name, forward only, nested groups depth first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure/ComError.h"
#include "failure/Failure.h"
#include "io/ByteSink.h"
#include "io/Paths.h"
#include "support/DescriptionXml.h"
#include "support/Outcome.h"
#include "support/TestSupport.h"
#include "xml/XmlDocument.h"
#include "xml_to_legacy/TargetConverter.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::Outcome;
using testing_support::outcomeOf;

// Records what the walk asks of the writer: "element/description" for each record.
// Loading the record named `failOn` fails (without a message).
class RecordingWriter : public RecordWriter {
public:
    RecordingWriter(ByteSink& output, std::vector<std::string>& log, std::string failOn)
        : RecordWriter(output), log_(log), failOn_(std::move(failOn)) {}
    void loadRecord(XmlNode element, const DescriptionElement& description) override {
        // The description's name is noted beside the element's because the two can differ: a first
        // child Other taken for the header A gives "Other/A".
        pending_ = std::string(element.name()) + "/" + std::string(description.text(Attribute::ElementName));
        // The throw comes before anything is logged, so a failed load leaves no entry. An empty
        // failOn matches nothing, since the slash keeps pending_ from being empty.
        if (pending_ == failOn_) throw Failure();
    }
    // Logging happens here and not on loading, so an entry shows that its record was both loaded
    // and written.
    void writeRecord(const DescriptionElement&) override { log_.push_back(pending_); }

private:
    std::vector<std::string>& log_;
    std::string failOn_;
    std::string pending_;
};

// Gives the tests a way into the walk without a document loop: walk() hands the root element and
// the description's grammar straight to processGroup, and the records reach the log through the
// writer returned by recordWriter().
class WalkingConverter : public TargetConverter {
public:
    WalkingConverter(const std::string& path, std::vector<std::string>& log, const std::string& failOn = "")
        : TargetConverter(path), writer_(output_, log, failOn) {}
    void processDocument(const XmlDocument& document) override { walk(document); }
    void walk(const XmlDocument& input) { processGroup(input.documentElement(), fileDescription().grammar()); }

protected:
    RecordWriter& recordWriter() noexcept override { return writer_; }

private:
    // Must stay declared before writer_, which is constructed with a reference to it.
    ByteSink output_;
    RecordingWriter writer_;
};

// The records share one plain field F, since these tests look at which description an element is
// matched to and not at what it holds.
std::string record(const std::string& name, const std::string& tag) {
    return description_xml::record(name, tag, description_xml::field(1, 0, 2, "F", "DataType=\"AN\""));
}

// Grammar Root: A, B, group G (H, R), C.
std::string description() {
    return description_xml::document(
        "FileDescription",
        description_xml::grammar("Root", "",
                                 record("A", "A") + record("B", "B") +
                                     "<GroupDescription ElementName=\"G\" TagValue=\"H\">" + record("H", "H") +
                                     record("R", "R") + "</GroupDescription>" + record("C", "C")),
        description_xml::descriptionSchema());
}

// Each test gets a fresh fixture and so an empty log_; walk() does not clear it, so a second walk
// in one test would append to the first one's entries.
class ProcessGroup : public testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_ / "description.xml", description());
        // The bodies name no schema; the grammar alone is to decide what is accepted.
        input_.setValidateOnParse(false);
    }
    // Walks `body` (the children of Root); what the walk came to.
    Outcome walk(const std::string& body, const std::string& failOn = "") {
        EXPECT_TRUE(input_.loadMemory("<Root>" + body + "</Root>", "input.xml"));
        WalkingConverter converter(dir_ / "description.xml", log_, failOn);
        return outcomeOf([&] { converter.walk(input_); });
    }
    TempDir dir_;
    XmlDocument input_;
    std::vector<std::string> log_;
};

// B matches twice without moving on, the newline and the comment are passed over, and the absent
// group G is skipped on the way to C.
TEST_F(ProcessGroup, RepeatedAndSkippedDescriptionsInDocumentOrder) {
    const Outcome outcome = walk("<A/><B/>\n<!-- note --><B/><C/>");
    EXPECT_FALSE(outcome.thrown);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A", "B/B", "B/B", "C/C"}));
    EXPECT_EQ(outcome.errorText, "");
}

TEST_F(ProcessGroup, HeaderIsTakenByPositionWhateverItsName) {
    EXPECT_FALSE(walk("<Other/><C/>").thrown);
    EXPECT_EQ(log_, (std::vector<std::string>{"Other/A", "C/C"}));
}

// Once C is matched, B lies behind it and is not searched for again. The records already written
// stay in the log.
TEST_F(ProcessGroup, OutOfOrderElementEndsTheDocumentAfterTheRecordsBeforeIt) {
    const Outcome outcome = walk("<A/><C/><B/>");
    EXPECT_TRUE(outcome.thrown);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A", "C/C"}));
    EXPECT_EQ(outcome.errorText, "B Element not in group grammar for Root\nLocation - input.xml, line 1\n");
}

// The header rule holds inside groups too: X, the first child of the second G, is taken for H and
// logged as "X/H".
TEST_F(ProcessGroup, NestedGroupIsWrittenWhereItStands) {
    EXPECT_FALSE(walk("<A/><G><H/><R/><R/></G><G><X/></G><C/>").thrown);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A", "H/H", "R/R", "R/R", "X/H", "C/C"}));
}

// C is known to Root, but inside G only G's own descriptions count, so the search does not fall
// back to the outer grammar.
TEST_F(ProcessGroup, UnknownElementInsideAGroupNamesTheGroup) {
    const Outcome outcome = walk("<A/><G><H/><C/></G>");
    EXPECT_TRUE(outcome.thrown);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A", "H/H"}));
    EXPECT_EQ(testing_support::withoutLocation(outcome.errorText), "C Element not in group grammar for G\n");
}

TEST_F(ProcessGroup, FailingRecordStopsTheWalkAtOnce) {
    EXPECT_TRUE(walk("<A/><B/><B/><C/>", "B/B").thrown);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A"}));
}

// An empty G has no first child to take as its header. The walk is called directly here so that
// the exception's code can be compared.
TEST_F(ProcessGroup, GroupElementWithoutChildrenIsAComError) {
    ASSERT_TRUE(input_.loadMemory("<Root><A/><G/></Root>", "input.xml"));
    WalkingConverter converter(dir_ / "description.xml", log_);
    try {
        converter.walk(input_);
        FAIL() << "no COM error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), status::kInvalidPointer);
    }
}

// The order is by unsigned byte: "B" (0x42) precedes "a" (0x61), and 0xC3 comes last. "a.xml~" is
// listed, so the extension does not matter, while ".keep" and "..x" are left out for their leading
// dot.
TEST(ListInputDocuments, ByteOrderWithoutDotNames) {
    TempDir dir;
    for (const char* name : {"b.xml", "B.xml", ".keep", "a.xml", "\xC3\xA9.xml", "a.xml~", "..x"})
        writeFile(dir / name, "<x/>");
    const IoResult<std::vector<std::string>> names = listDirectory(dir.path().string());
    ASSERT_TRUE(names);
    EXPECT_EQ(names.value(), (std::vector<std::string>{"B.xml", "a.xml", "a.xml~", "b.xml", "\xC3\xA9.xml"}));
    EXPECT_FALSE(listDirectory(dir / "missing"));
}

}  // namespace
