// SPDX-License-Identifier: Apache-2.0
// The grammar-directed group builder, driven by a scripted record reader: each record
// is a tag and a value; parsing puts the value into one text cell, so the built
// document shows which record landed where.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "descriptions/DescriptionTree.h"
#include "failure/ComError.h"
#include "failure/Failure.h"
#include "legacy_to_xml/RecordReader.h"
#include "legacy_to_xml/SourceConverter.h"
#include "support/CompiledDescription.h"
#include "support/DescriptionXml.h"
#include "support/Outcome.h"
#include "support/TestSupport.h"
#include "xml/OutputDocument.h"
#include "xml/XmlDocument.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::Outcome;
using testing_support::outcomeOf;

using Compiled = testing_support::CompiledDescription;

struct ScriptedRecord {
    std::string tag;
    std::string value;
};

// Failure codes of the scripted reader, so that a test sees which operation failed.
constexpr int kTagFailed = 7;
constexpr int kParseFailed = 5;

// Stands in for a reader of real input. readRecord() moves to the next record, and the two other
// operations work on the current one without moving. The public counters and indexes let a test
// make one operation fail at a chosen record and see how often the builder called.
class ScriptedReader : public RecordReader {
public:
    explicit ScriptedReader(std::vector<ScriptedRecord> records) : records_(std::move(records)) {}

    // The view points into records_, which is not changed after construction, so it stays valid
    // for the reader's life. Asking before the first read or after the end throws from at(), so
    // such a call by the builder cannot go unnoticed.
    std::string_view getRecordTag() override {
        // Counted before the failure below, so a call that fails is included.
        ++tagCalls;
        if (current_ == failTagAt) failWithCode(kTagFailed);
        return records_.at(static_cast<std::size_t>(current_)).tag;
    }
    void parseRecord(const DescriptionElement& recordDescription) override {
        if (current_ == failParseAt) failWithCode(kParseFailed);
        // The value goes into cell 1 under the record's first field description. This is what
        // makes it appear as the V element the expected texts contain.
        DataCell& cell = createDataCell(1, required(recordDescription.firstElementChild(), "field"));
        const std::string& value = records_.at(static_cast<std::size_t>(current_)).value;
        cell.putField(value.data(), static_cast<std::int32_t>(value.size()));
    }
    // Returns the length of the tag, which is not negative, as the sign of a record, or a status
    // for the end. The position moves even when nothing is left: after "A:1 BB:2" the results are
    // 1, 2 and kEndOfInput, and current() is then 2, the number of records.
    std::int32_t readRecord() override {
        ++current_;
        ++reads;
        // Tested before the size of the script, so a test can end the input, or break it, while
        // scripted records remain.
        if (current_ == endAt) return endStatus;
        if (static_cast<std::size_t>(current_) >= records_.size()) return kEndOfInput;
        return static_cast<std::int32_t>(records_[static_cast<std::size_t>(current_)].tag.size());
    }

    std::int32_t current() const { return current_; }

    // After the first read the position is 0 or more, so -1 matches no record and switches the
    // failure off. The same holds for the two indexes below.
    std::int32_t failTagAt = -1;
    std::int32_t failParseAt = -1;
    std::int32_t endAt = -1;  // the read of this record gives endStatus
    std::int32_t endStatus = kEndOfInput;
    int reads = 0;
    int tagCalls = 0;

private:
    std::vector<ScriptedRecord> records_;
    // Before the first record; the first read makes it 0.
    std::int32_t current_ = -1;
};

// A converter that exposes buildGroup on a scripted reader.
class GroupBuilder : public SourceConverter {
public:
    // Without a description of its own: no schema location.
    explicit GroupBuilder(std::vector<ScriptedRecord> records)
        : SourceConverter(false, "out"), reader_(std::move(records)), document_(&createOutputDocument()) {}
    // With the description at `descriptionPath` (and its schema location).
    GroupBuilder(const std::string& descriptionPath, std::vector<ScriptedRecord> records)
        : SourceConverter(false, "out", descriptionPath),
          reader_(std::move(records)),
          document_(&createOutputDocument()) {}
    // The base class asks for a run on a file, but the tests call build() instead, so an
    // accidental call fails with a message.
    void run(const std::string&) override { fail("GroupBuilder reads no input file"); }

    // Reads the first record and builds the group of `description` under the document.
    void build(const DescriptionElement& description) {
        // The builder takes the current record as the header of the group, so one has to be read
        // first. Afterwards recordStatus holds the result of the last read: not negative if a
        // record is left over.
        recordStatus = reader_.readRecord();
        buildGroup(*document_, OutputDocument::kDocumentNode, description, recordStatus);
    }
    // The built elements, without the declaration.
    std::string xml() const {
        // Takes the text after the end of the XML declaration, or all of it if there is none, and
        // removes line ends at both ends. Line ends between elements would stay and make a
        // comparison fail.
        const std::string text = document_->serialize();
        const std::size_t start = text.find("?>");
        std::string body = text.substr(start == std::string::npos ? 0 : start + 2);
        while (!body.empty() && (body.front() == '\n' || body.front() == '\r')) body.erase(0, 1);
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
        return body;
    }
    // Meant for a builder made with a description path, whose description the base class loaded;
    // the tests of a Compiled description pass their own grammar to build().
    const FileDescription& description() const { return fileDescription(); }

    // Public so that a test can set the failures before build() and read the counters after it.
    ScriptedReader reader_;
    std::int32_t recordStatus = 0;

protected:
    // Gives the base class the same reader that build() reads the first record from, so both share
    // one position in the script.
    RecordReader& recordReader() noexcept override { return reader_; }

private:
    // Points to the document made by createOutputDocument(); this class does not delete it.
    OutputDocument* document_;
};

// A record description with one field, V. The element name and the tag are separate, so a test can
// give them different texts, as in the rows with the tag BB for the element B.
std::string record(const std::string& name, const std::string& tag) {
    return description_xml::record(name, tag, description_xml::field(1, 0, 9, "V", "DataType=\"AN\""));
}

// Wraps the children into a complete description document whose root element is Root, the
// outermost element of the expected texts.
std::string grammar(const std::string& children) {
    return "<?xml version=\"1.0\"?>" +
           description_xml::document("FlatFileDescription", description_xml::grammar("Root", "A", children));
}

// Records written as "tag:value tag:value ...".
std::vector<ScriptedRecord> records(const std::string& script) {
    // For "A:1 BB:2" the first space is at 3, which gives the item "A:1" with its colon at 1, so
    // tag "A" and value "1"; the next item starts at 4. A value cannot contain a space, and an
    // empty script gives no records.
    std::vector<ScriptedRecord> result;
    std::size_t at = 0;
    while (at < script.size()) {
        std::size_t end = script.find(' ', at);
        // The last item has no space after it and reaches to the end of the script. The next start
        // is then beyond the size, which ends the loop.
        if (end == std::string::npos) end = script.size();
        const std::string item = script.substr(at, end - at);
        const std::size_t colon = item.find(':');
        result.push_back({item.substr(0, colon), item.substr(colon + 1)});
        at = end + 1;
    }
    return result;
}

// The output expected for one record made by record(): the value inside V, inside the element of
// the record.
std::string el(const std::string& name, const std::string& value) {
    return "<" + name + "><V>" + value + "</V></" + name + ">";
}

// A group that opens at a record with tag H. That same record is then its header, the first child,
// and any number of R records may follow.
const std::string kGroupG =
    "<GroupDescription ElementName=\"G\" TagValue=\"H\">" + record("H", "H") + record("R", "R") + "</GroupDescription>";

// Each row builds one document from a script and checks three things: the elements, whether a
// record is left over, and the position of the reader. The position shows that the builder reads
// exactly one record beyond the last one it placed.
TEST(BuildGroup, PlacesRecordsByTheGrammar) {
    struct Case {
        const char* what;
        std::string description;
        std::string script;
        std::string expected;
        bool inputLeft;           // a record is current after the document
        // Where no input is left this is the number of records in the script, since the read that
        // met the end moved the position too.
        std::int32_t nextRecord;  // index of that record
    };
    // A level goes forward through its children and can repeat the one it is at, but the header is
    // taken once: in "A:1 A:2" the second A is left at index 1. With "A:1 H:2 R:3 B:4", B ends the
    // group G, and the root, already past its child B, ends as well, leaving index 3. With "A:1
    // H:2 H:3", repeating G comes before going on to the later record with tag H.
    const std::vector<Case> cases = {
        {"header only: one record per document, the next is left", grammar(record("A", "A")), "A:1 A:2",
         "<Root>" + el("A", "1") + "</Root>", true, 1},
        {"repetition without markers", grammar(record("A", "A") + record("B", "B") + record("C", "C")),
         "A:1 B:2 B:3 C:4", "<Root>" + el("A", "1") + el("B", "2") + el("B", "3") + el("C", "4") + "</Root>", false, 4},
        {"optional records are skipped", grammar(record("A", "A") + record("B", "B") + record("C", "C")), "A:1 C:2",
         "<Root>" + el("A", "1") + el("C", "2") + "</Root>", false, 2},
        {"forward only: A C B leaves B", grammar(record("A", "A") + record("B", "B") + record("C", "C")), "A:1 C:2 B:3",
         "<Root>" + el("A", "1") + el("C", "2") + "</Root>", true, 2},
        {"the header tag is not compared", grammar(record("A", "A") + record("B", "B")), "X:1 B:2",
         "<Root>" + el("A", "1") + el("B", "2") + "</Root>", false, 2},
        {"nested group, then the root's remaining children", grammar(record("A", "A") + kGroupG + record("C", "C")),
         "A:1 H:2 R:3 R:4 C:5",
         "<Root>" + el("A", "1") + "<G>" + el("H", "2") + el("R", "3") + el("R", "4") + "</G>" + el("C", "5") +
             "</Root>",
         false, 5},
        {"a repeated group", grammar(record("A", "A") + kGroupG + record("C", "C")), "A:1 H:2 R:3 H:4 C:5",
         "<Root>" + el("A", "1") + "<G>" + el("H", "2") + el("R", "3") + "</G><G>" + el("H", "4") + "</G>" +
             el("C", "5") + "</Root>",
         false, 5},
        {"end of input inside a nested group", grammar(record("A", "A") + kGroupG + record("C", "C")), "A:1 H:2 R:3",
         "<Root>" + el("A", "1") + "<G>" + el("H", "2") + el("R", "3") + "</G></Root>", false, 3},
        {"end of input two groups deep",
         grammar(record("A", "A") + "<GroupDescription ElementName=\"O\" TagValue=\"O\">" + record("O", "O") + kGroupG +
                 "</GroupDescription>"),
         "A:1 O:2 H:3 R:4",
         "<Root>" + el("A", "1") + "<O>" + el("O", "2") + "<G>" + el("H", "3") + el("R", "4") + "</G></O></Root>",
         false, 4},
        {"a record ending a group that only an earlier root child names ends the document",
         grammar(record("A", "A") + record("B", "B") + kGroupG), "A:1 H:2 R:3 B:4",
         "<Root>" + el("A", "1") + "<G>" + el("H", "2") + el("R", "3") + "</G></Root>", true, 3},
        {"a group header tag that is also the first child's tag of the root's next record",
         grammar(record("A", "A") + kGroupG + record("H2", "H")), "A:1 H:2 H:3",
         "<Root>" + el("A", "1") + "<G>" + el("H", "2") + "</G><G>" + el("H", "3") + "</G></Root>", false, 3},
        {"tags compare whole texts", grammar(record("A", "A") + record("B", "BB") + record("C", "b")), "A:1 BB:2 b:3",
         "<Root>" + el("A", "1") + el("B", "2") + el("C", "3") + "</Root>", false, 3},
        {"a prefix or another case matches nothing", grammar(record("A", "A") + record("B", "BB") + record("C", "b")),
         "A:1 B:2", "<Root>" + el("A", "1") + "</Root>", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Compiled description(c.description);
        // A new builder for each row, as the reader's position and the document carry over from
        // one build() to the next.
        GroupBuilder builder(records(c.script));
        // Exceptions are turned into an Outcome, so a row that throws shows its error text in the
        // failure.
        const Outcome outcome = outcomeOf([&] { builder.build(description.first("Grammar")); });
        ASSERT_FALSE(outcome.thrown) << outcome.errorText;
        EXPECT_EQ(builder.xml(), c.expected);
        // The status is compared by its sign alone: a tag length means a record is waiting, a
        // negative status that the input ended.
        EXPECT_EQ(builder.recordStatus >= 0, c.inputLeft);
        EXPECT_EQ(builder.reader_.current(), c.nextRecord);
    }
}

TEST(BuildGroup, SchemaLocationGoesOnTheRootOnly) {
    // The schema location comes from the description, which is then loaded from a file.
    TempDir dir;
    // The file has to exist before the builder is constructed, because the constructor is given
    // its path.
    writeFile(dir / "description.xml",
              description_xml::document("FlatFileDescription",
                                        description_xml::setting("SchemaLocationURL", "Root.xsd") +
                                            description_xml::grammar("Root", "A", record("A", "A") + kGroupG),
                                        description_xml::descriptionSchema()));
    GroupBuilder builder(dir / "description.xml", records("A:1 H:2"));
    // Uses the grammar of the description that the builder loaded itself, so the schema location
    // and the grammar come from the same file.
    const Outcome outcome = outcomeOf([&] { builder.build(builder.description().grammar()); });
    ASSERT_FALSE(outcome.thrown) << outcome.errorText;
    const std::string xml = builder.xml();
    EXPECT_NE(xml.find("<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:noNamespaceSchemaLocation=\"Root.xsd\">"),
              std::string::npos)
        << xml;
    // The start tag of the nested group ends right after its name, so it carries neither the
    // namespace nor the location.
    EXPECT_NE(xml.find("<G>"), std::string::npos) << xml;

    // The counterpart: a builder without a description path has no schema location, and the root
    // is written without attributes.
    Compiled plain(grammar(record("A", "A")));
    GroupBuilder without(records("A:1"));
    ASSERT_FALSE(outcomeOf([&] { without.build(plain.first("Grammar")); }).thrown);
    EXPECT_EQ(without.xml(), "<Root>" + el("A", "1") + "</Root>");
}

// Four builders run into a failure at different points of the same script, where A has index 0, H
// 1, R 2 and C 3. The codes tell which operation failed, and the position and counters tell that
// the builder stopped there.
TEST(BuildGroup, ReaderFailuresAreReturnedAtOnce) {
    const Compiled description(grammar(record("A", "A") + kGroupG + record("C", "C")));
    const DescriptionElement& root = description.first("Grammar");
    {
        GroupBuilder builder(records("A:1 H:2 R:3 C:4"));
        builder.reader_.failParseAt = 2;  // inside the group
        const Outcome outcome = outcomeOf([&] { builder.build(root); });
        EXPECT_TRUE(outcome.thrown);
        EXPECT_EQ(outcome.code, kParseFailed);
        EXPECT_EQ(builder.reader_.current(), 2) << "no read after the failed parse";
    }
    {
        GroupBuilder builder(records("A:1 H:2 R:3 C:4"));
        builder.reader_.failParseAt = 0;  // the header
        const Outcome outcome = outcomeOf([&] { builder.build(root); });
        EXPECT_TRUE(outcome.thrown);
        EXPECT_EQ(outcome.code, kParseFailed);
        // The one read is that of build() itself: the header is parsed before another record is
        // asked for.
        EXPECT_EQ(builder.reader_.reads, 1);
    }
    {
        GroupBuilder builder(records("A:1 H:2 R:3 C:4"));
        // Index 3 is C, the record after the group's last one. Its tag is needed to decide where
        // it belongs, and the failure of that question has to pass through the group and the root.
        builder.reader_.failTagAt = 3;
        const Outcome outcome = outcomeOf([&] { builder.build(root); });
        EXPECT_TRUE(outcome.thrown);
        EXPECT_EQ(outcome.code, kTagFailed);
    }
    {
        // A failed read ends every level normally; the caller looks at the status.
        GroupBuilder builder(records("A:1 H:2 R:3 C:4"));
        // The records A and H are read normally, and the third read returns the failure although R
        // is still in the script.
        builder.reader_.endAt = 2;
        builder.reader_.endStatus = RecordReader::kStreamFailed;
        const Outcome outcome = outcomeOf([&] { builder.build(root); });
        EXPECT_FALSE(outcome.thrown) << outcome.errorText;
        EXPECT_EQ(builder.recordStatus, RecordReader::kStreamFailed);
        // The single call is for H. The tag of A is not asked for, since the header is not
        // compared, and H is not asked about again when it becomes the header of its group.
        EXPECT_EQ(builder.reader_.tagCalls, 1) << "no tag is asked for after the failed read";
    }
}

// Tests both sides of the limit: a tag of 1023 characters is still found, one more is an error. It
// is not cut short and compared as a prefix, which could match the wrong record.
TEST(BuildGroup, TagValuesUpTo1023CharactersAreMatchedLongerOnesRejected) {
    const std::string tag1023(1023, 'T');
    {
        Compiled description(grammar(record("A", "A") + record("L", tag1023)));
        GroupBuilder builder({{"A", "1"}, {tag1023, "2"}});
        const Outcome outcome = outcomeOf([&] { builder.build(description.first("Grammar")); });
        ASSERT_FALSE(outcome.thrown) << outcome.errorText;
        EXPECT_EQ(builder.xml(), "<Root>" + el("A", "1") + el("L", "2") + "</Root>");
    }
    {
        // With 1024 characters the description is at fault and not the input: the record that is
        // read has the short tag B and merely leads the builder to look at L.
        Compiled description(grammar(record("A", "A") + record("L", tag1023 + "T")));
        GroupBuilder builder(records("A:1 B:2"));
        const Outcome outcome = outcomeOf([&] { builder.build(description.first("Grammar")); });
        EXPECT_TRUE(outcome.thrown);
        const std::string& err = outcome.errorText;
        // Looks for parts of the message, so the test does not depend on the rest of its wording.
        EXPECT_NE(err.find("Error - TagValue longer than 1023 characters"), std::string::npos) << err;
        EXPECT_NE(err.find(" L"), std::string::npos) << "names the description: " << err;
    }
}

// Here the description itself is incomplete, and the builder raises a ComError. The faults show
// when a second record has to be placed; the header A is complete in both descriptions.
TEST(BuildGroup, DescriptionsWithoutWhatTheyNeedRaiseComErrors) {
    {
        // A candidate without TagValue.
        Compiled description(grammar(record("A", "A") +
                                     "<RecordDescription ElementName=\"B\"><FieldDescription FieldNumber=\"1\" "
                                     "ElementName=\"V\" DataType=\"AN\"/></RecordDescription>"));
        // B:2 has to be compared with the candidate B, which has no tag to compare with. It must
        // not be passed over as a record that does not match.
        GroupBuilder builder(records("A:1 B:2"));
        EXPECT_THROW(builder.build(description.first("Grammar")), ComError);
    }
    {
        // A group description without any description inside.
        Compiled description(grammar(record("A", "A") + "<GroupDescription ElementName=\"G\" TagValue=\"H\"/>"));
        // H:2 matches the tag of the group, so the builder enters it and finds no description for
        // the header it has to parse.
        GroupBuilder builder(records("A:1 H:2"));
        // Written out instead of EXPECT_THROW because the code of the error is checked as well.
        // FAIL covers a build that returns normally.
        try {
            builder.build(description.first("Grammar"));
            FAIL() << "no ComError";
        } catch (const ComError& error) {
            EXPECT_EQ(error.code(), status::kInvalidPointer);
        }
    }
}

}  // namespace
