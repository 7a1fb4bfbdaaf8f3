// SPDX-License-Identifier: Apache-2.0
// A description loaded again in place of another: the readers and writers convert by
// the description loaded last, whatever they converted before.
#include <gtest/gtest.h>

#include <string>

#include "descriptions/FileDescription.h"
#include "flat/FlatRecordReader.h"
#include "flat/FlatRecordWriter.h"
#include "flat/FlatTestSupport.h"
#include "io/ByteSink.h"
#include "io/ByteSource.h"
#include "support/TestSupport.h"

namespace {

using description_xml::field;
using description_xml::record;
using testing_support::TempDir;
using testing_support::writeFile;

// A valid description whose one record description R has the given fields; every record
// of the other description is laid out differently under the same names.
std::string descriptionWith(const std::string& fields) {
    return std::string(description_xml::kDeclaration) +
           description_xml::document(
               "FlatFileDescription",
               "<RecordFormat><Terminated RecordTerminator=\"U\"/></RecordFormat>"
               "<TagInfo Offset=\"0\" Length=\"3\"/><Grammar ElementName=\"Root\" TagValue=\"HDR\">" +
                   record("R", "HDR", fields) + "</Grammar>",
               description_xml::descriptionSchema()) +
           "\n";
}

const std::string kFirst = field(1, 3, 4, "A", "DataType=\"AN\" Truncatable=\"true\" FillCharacter=\"*\"");
const std::string kSecond = field(1, 5, 2, "A", "DataType=\"N\" FillCharacter=\"0\"") +
                            field(2, 7, 3, "B", "DataType=\"AN\" Truncatable=\"true\" FillCharacter=\"-\"");

TEST(Reload, TheReaderSplitsByTheDescriptionLoadedLast) {
    TempDir dir;
    writeFile(dir / "first.xml", descriptionWith(kFirst));
    writeFile(dir / "second.xml", descriptionWith(kSecond));
    FileDescription description;
    description.load(dir / "first.xml");
    FlatRecordReader reader(description.tree());
    reader.useInput(ByteSource::fromMemory("HDRabcdefghij\nHDRabcdefghij\n"), "input");

    ASSERT_EQ(reader.readRecord(), 13);
    reader.parseRecord(required(description.grammar().firstElementChild(), "R"));
    ASSERT_EQ(reader.lastCell(), 0);
    EXPECT_EQ(reader.cell(0)->text(), "abcd");
    reader.clearCells();

    description.load(dir / "second.xml");
    ASSERT_EQ(reader.readRecord(), 13);
    reader.parseRecord(required(description.grammar().firstElementChild(), "R"));
    ASSERT_EQ(reader.lastCell(), 1);
    EXPECT_EQ(reader.cell(0)->text(), "cd");
    EXPECT_EQ(reader.cell(0)->fieldDescription().cellType(), CellType::Numeric);
    EXPECT_EQ(reader.cell(1)->text(), "efg");
}

TEST(Reload, TheWriterPlacesAndFillsByTheDescriptionLoadedLast) {
    TempDir dir;
    writeFile(dir / "first.xml", descriptionWith(kFirst));
    writeFile(dir / "second.xml", descriptionWith(kSecond));
    FileDescription description;
    description.load(dir / "first.xml");
    std::string written;
    ByteSink output = ByteSink::toMemory(written);
    FlatRecordWriter writer(description.tree(), output);

    // No cells: every field is absent and gets its fill character.
    writer.writeRecord(required(description.grammar().firstElementChild(), "R"));
    description.load(dir / "second.xml");
    writer.writeRecord(required(description.grammar().firstElementChild(), "R"));
    ASSERT_TRUE(output.flush());
    EXPECT_EQ(written, std::string("HDR****\n") + "HDR" + std::string(2, '\0') + "00---\n");
}

}  // namespace
