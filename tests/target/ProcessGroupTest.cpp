// The grammar-directed walk of an input document: the header by position, then the
// other children matched by name, forward only, nested groups depth first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ComError.h"
#include "support/TestSupport.h"
#include "target/TargetConverter.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// Records what the walk asks of the writer: "element/description" for each record.
class RecordingWriter : public RecordWriter {
public:
    // The log is held by reference, so the caller's vector must outlive this writer; the converter
    // owns the writer, and the fixture's log_ outlives both.
    explicit RecordingWriter(XmlDocument description, std::vector<std::string>& log, std::string failOn = "")
        : RecordWriter(std::move(description), nullptr), log_(log), failOn_(std::move(failOn)) {}
    // Only forms the label and reports failure with status 1. Nothing is logged yet, so a record
    // that fails to load leaves no trace in the log.
    std::int32_t loadRecord(XmlNode element, XmlNode description) override {
        pending_ = std::string(element.name()) + "/" + std::string(description.attributeText("ElementName"));
        return pending_ == failOn_ ? 1 : 0;
    }
    // Logs the label left by the preceding loadRecord and ignores its own argument, so the log is
    // right only if each write follows the load of the same record.
    std::int32_t writeRecord(XmlNode) override {
        log_.push_back(pending_);
        return 0;
    }

private:
    std::vector<std::string>& log_;
    std::string failOn_;
    std::string pending_;
};

class WalkingConverter : public TargetConverter {
public:
    WalkingConverter(const std::string& path, std::vector<std::string>& log, const std::string& failOn = "")
        : TargetConverter(path) {
        // The base constructor has already run, so the description it took from the path can be
        // handed to the recording writer here.
        recordWriter_ = std::make_unique<RecordingWriter>(fileDescription_.document(), log, failOn);
    }
    std::int32_t walk(const XmlDocument& input) {
        return processGroup(input.documentElement(), fileDescription_.grammar());
    }
};

// The single field only fills out the description: the recording writer looks at element names and
// never at field values, so the inputs can use empty elements.
std::string record(const std::string& name, const std::string& tag) {
    return "<RecordDescription ElementName=\"" + name + "\" TagValue=\"" + tag +
           "\"><FieldDescription FieldNumber=\"1\" Offset=\"0\" Length=\"2\" ElementName=\"F\" DataType=\"AN\"/>"
           "</RecordDescription>";
}

// Grammar Root: A, B, group G (H, R), C.
std::string description() {
    return "<FileDescription xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:noNamespaceSchemaLocation=\"" +
           testing_support::sourceRoot() +
           "/schemas/FileDescription.xsd\"><Grammar ElementName=\"Root\">" + record("A", "A") + record("B", "B") +
           "<GroupDescription ElementName=\"G\" TagValue=\"H\">" + record("H", "H") + record("R", "R") +
           "</GroupDescription>" + record("C", "C") + "</Grammar></FileDescription>";
}

// Each test gets a fresh fixture, so log_ starts empty; within one test it would add up over
// several walks.
class ProcessGroup : public testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_ / "description.xml", description());
        ASSERT_EQ(XmlDocument::create(input_), 0u);
        // The inputs name no schema, so they are parsed without validation.
        input_.setValidateOnParse(false);
    }
    // Walks `body` (the children of Root) and returns the status.
    std::int32_t walk(const std::string& body, const std::string& failOn = "") {
        writeFile(dir_ / "input.xml", "<Root>" + body + "</Root>");
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is
        // reported and the walk still runs.
        EXPECT_TRUE(input_.load(dir_ / "input.xml"));
        WalkingConverter converter(dir_ / "description.xml", log_, failOn);
        // The capture starts after the converter is built, so err_ holds only what the walk
        // prints. An exception would skip the end of the capture; the test that expects a ComError
        // calls the converter directly.
        testing::internal::CaptureStderr();
        std::int32_t status = converter.walk(input_);
        err_ = testing::internal::GetCapturedStderr();
        return status;
    }
    TempDir dir_;
    XmlDocument input_;
    std::vector<std::string> log_;
    std::string err_;
};

TEST_F(ProcessGroup, RepeatedAndSkippedDescriptionsInDocumentOrder) {
    // B serves two elements in a row, G is passed over because C matches further on, and the line
    // feed and the XML comment between the elements count for nothing.
    EXPECT_EQ(walk("<A/><B/>\n<!-- note --><B/><C/>"), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A", "B/B", "B/B", "C/C"}));
    EXPECT_EQ(err_, "");
}

TEST_F(ProcessGroup, HeaderIsTakenByPositionWhateverItsName) {
    EXPECT_EQ(walk("<Other/><C/>"), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"Other/A", "C/C"}));
}

TEST_F(ProcessGroup, OutOfOrderElementEndsTheDocumentAfterTheRecordsBeforeIt) {
    // C moves the walk past B and G. The later B is sought only from there on, so it is not found,
    // although the grammar does describe it.
    EXPECT_EQ(walk("<A/><C/><B/>"), 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A", "C/C"}));
    EXPECT_EQ(err_, "B Element not in group grammar for Root\n");
}

TEST_F(ProcessGroup, NestedGroupIsWrittenWhereItStands) {
    // A group makes no record of its own. In the second G the first child X is paired with the
    // header H by position, giving X/H, and C is then matched in the outer grammar.
    EXPECT_EQ(walk("<A/><G><H/><R/><R/></G><G><X/></G><C/>"), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A", "H/H", "R/R", "R/R", "X/H", "C/C"}));
}

TEST_F(ProcessGroup, UnknownElementInsideAGroupNamesTheGroup) {
    // C is described in Root, but inside G only H and R are candidates; the failure of the nested
    // walk becomes the status of the whole.
    EXPECT_EQ(walk("<A/><G><H/><C/></G>"), 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A", "H/H"}));
    EXPECT_EQ(err_, "C Element not in group grammar for G\n");
}

TEST_F(ProcessGroup, FailingRecordStopsTheWalkAtOnce) {
    // The first B fails in loadRecord, so its write is never asked for. Had the walk gone on, C/C
    // would be in the log.
    EXPECT_EQ(walk("<A/><B/><B/><C/>", "B/B"), 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"A/A"}));
}

TEST_F(ProcessGroup, GroupElementWithoutChildrenIsAComError) {
    // G has no first child to take as its header, and this surfaces as an exception, not as status
    // 1.
    writeFile(dir_ / "input.xml", "<Root><A/><G/></Root>");
    ASSERT_TRUE(input_.load(dir_ / "input.xml"));
    WalkingConverter converter(dir_ / "description.xml", log_);
    try {
        (void)converter.walk(input_);
        FAIL() << "no COM error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), status::kInvalidPointer);
    }
}

TEST(ListInputDocuments, ByteOrderWithoutDotNames) {
    TempDir dir;
    for (const char* name : {"b.xml", "B.xml", ".keep", "a.xml", "\xC3\xA9.xml", "a.xml~", "..x"})
        writeFile(dir / name, "<x/>");
    std::vector<std::string> names;
    ASSERT_TRUE(listInputDocuments(dir.path().string(), names));
    // Names compare as unsigned bytes: B (0x42) comes before a (0x61), a.xml before the longer
    // a.xml~, and 0xC3 after all ASCII. The ending is no filter, since a.xml~ is listed.
    EXPECT_EQ(names, (std::vector<std::string>{"B.xml", "a.xml", "a.xml~", "b.xml", "\xC3\xA9.xml"}));
    EXPECT_FALSE(listInputDocuments(dir / "missing", names));
}

}  // namespace
