// SPDX-License-Identifier: Apache-2.0
// Documents, descriptions and schemas come only from regular files, read with read():
// nothing waits on a FIFO, nothing is mapped that could vanish under the reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/RegularFile.h"
#include "support/TestSupport.h"
#include "xml/XmlDocument.h"

namespace {

using testing_support::TempDir;
using testing_support::writeFile;

TEST(RegularFile, OnlyRegularFilesOpenAndNothingWaits) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    writeFile(dir / "file", "text");
    const auto why = [](const IoResult<RegularFile>& opened) { return opened ? "" : opened.error().reason; };
    EXPECT_FALSE(openRegularFile(dir / "fifo"));
    EXPECT_EQ(why(openRegularFile(dir / "fifo")),
              "Cannot load " + (dir / "fifo") + ": it is not a regular file (a FIFO, a device or a socket)");
    EXPECT_FALSE(openRegularFile("/dev/zero"));
    EXPECT_FALSE(openRegularFile(dir.path().string()));
    EXPECT_EQ(why(openRegularFile(dir.path().string())), "Cannot load " + dir.path().string() + ": it is a directory");
    EXPECT_FALSE(openRegularFile(dir / "none"));
    EXPECT_EQ(why(openRegularFile(dir / "none")), "Cannot open " + (dir / "none") + ": No such file or directory");
    const IoResult<RegularFile> file = openRegularFile(dir / "file");
    ASSERT_TRUE(file && file.value().file.isOpen());
    EXPECT_EQ(file.value().size, 4);
}

// A file cut short after it was opened (another process truncating it) reads as the
// shorter text it has become, and the parser reports what is missing: no signal.
TEST(RegularFile, AFileThatShrinksWhileItIsReadGivesAShorterText) {
    TempDir dir;
    std::string document = "<Root>" + std::string(200000, 'x') + "</Root>";
    writeFile(dir / "doc.xml", document);
    const IoResult<RegularFile> file = openRegularFile(dir / "doc.xml");
    ASSERT_TRUE(file && file.value().file.isOpen());
    ASSERT_EQ(::truncate((dir / "doc.xml").c_str(), 100), 0);
    const IoResult<std::string> content = readWholeFile(file.value().file.get(), dir / "doc.xml");
    ASSERT_TRUE(content);
    EXPECT_EQ(content.value(), document.substr(0, 100));

    XmlDocument xml;
    EXPECT_FALSE(xml.load(dir / "doc.xml"));
    EXPECT_FALSE(xml.parseError().reason.empty());
}

TEST(RegularFile, DocumentsAndSchemasThatAreNotRegularFilesFailToLoad) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.xsd").c_str(), 0600), 0);
    XmlDocument xml;
    xml.setValidateOnParse(false);
    EXPECT_FALSE(xml.load(dir / "fifo.xsd"));
    EXPECT_NE(xml.parseError().reason.find("it is not a regular file"), std::string::npos);

    // A schema location naming the FIFO: the validation fails, the run does not wait.
    ASSERT_TRUE(
        xml.loadMemory("<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:noNamespaceSchemaLocation=\"" +
                           (dir / "fifo.xsd") + "\"/>",
                       dir / "doc.xml"));
    const ParseError result = xml.validate();
    EXPECT_TRUE(result.failed());
    EXPECT_NE(result.reason.find("it is not a regular file"), std::string::npos) << result.reason;
}

// A schema file is read as documents are: a document that declares an entity (which
// could name a FIFO or a secret file) is refused; in a schema it includes, the
// external entity is not read (reading the FIFO would wait for ever).
TEST(RegularFile, SchemasCarryNoEntities) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::string schema = "<?xml version=\"1.0\"?>\n<!DOCTYPE xs:schema [<!ENTITY e SYSTEM \"" + (dir / "fifo") +
                               "\">]>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                               "<xs:element name=\"Root\"><xs:annotation><xs:documentation>&e;</xs:documentation>"
                               "</xs:annotation></xs:element></xs:schema>";
    writeFile(dir / "entity.xsd", schema);
    writeFile(dir / "including.xsd",
              "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:include "
              "schemaLocation=\"entity.xsd\"/></xs:schema>");
    const auto validation = [&](const char* name) {
        XmlDocument xml;
        EXPECT_TRUE(
            xml.loadMemory("<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xsi:noNamespaceSchemaLocation=\"" +
                               (dir / name) + "\"/>",
                           dir / "doc.xml"));
        return xml.validate();
    };
    const ParseError direct = validation("entity.xsd");
    EXPECT_TRUE(direct.failed());
    EXPECT_NE(direct.reason.find("entity declarations are not accepted"), std::string::npos) << direct.reason;
    static_cast<void>(validation("including.xsd"));
}

// A file replaced with new content keeps its permissions and has nothing left beside it;
// a file that is not there is not made.
TEST(RegularFile, AReplacedFileKeepsItsPermissionsAndLeavesNothingBeside) {
    TempDir dir;
    writeFile(dir / "control.xml", "old");
    ASSERT_EQ(::chmod((dir / "control.xml").c_str(), 0640), 0);
    const IoResult<> replaced = replaceRegularFile(dir / "control.xml", "new");
    ASSERT_TRUE(replaced) << replaced.error().reason;
    EXPECT_EQ(testing_support::readFile(dir / "control.xml"), "new");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "control.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    const IoResult<> missing = replaceRegularFile(dir / "missing.xml", "new");
    EXPECT_FALSE(missing);
    const std::string& why = missing.error().reason;
    EXPECT_EQ(why.rfind("Cannot save " + (dir / "missing.xml") + ": it cannot be found", 0), 0u) << why;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace

namespace {

// Through a symbolic link (here a relative one, to a link in turn) the file it names is
// replaced in its own directory: the links stay, and whatever else leads to the file
// sees the new content.
TEST(RegularFile, AReplacementThroughALinkReplacesTheFileItNames) {
    TempDir dir;
    std::filesystem::create_directory(dir / "home");
    std::filesystem::create_directory(dir / "shared");
    writeFile(dir / "shared/file", "old");
    std::filesystem::permissions(dir / "shared/file",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink("file", dir / "shared/alias");
    std::filesystem::create_symlink("../shared/alias", dir / "home/link");
    const IoResult<> replaced = replaceRegularFile(dir / "home/link", "new");
    ASSERT_TRUE(replaced) << replaced.error().reason;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "home/link"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "shared/alias"));
    EXPECT_EQ(testing_support::readFile(dir / "shared/file"), "new");
    EXPECT_EQ(std::filesystem::status(dir / "shared/file").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "shared")) ++entries;
    EXPECT_EQ(entries, 2u) << "a temporary file is left";

    // A link that leads nowhere is not replaced by a file.
    std::filesystem::create_symlink("missing", dir / "home/dangling");
    EXPECT_FALSE(replaceRegularFile(dir / "home/dangling", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "home/dangling"));
}

}  // namespace
