#pragma once
// Small description documents for the FileDescription, RecordHandler and schema tests.
#include <gtest/gtest.h>

#include <string>

#include "common/XmlDocument.h"
#include "support/TestSupport.h"

namespace description_test {

// Absolute path of the project's File Description schema.
inline std::string schemaPath() { return testing_support::sourceRoot() + "/schemas/FileDescription.xsd"; }

// A description root element opening tag that references the project schema.
inline std::string rootOpen(const std::string& name = "FileDescription") {
    return "<" + name + " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"" +
           schemaPath() + "\">";
}

// Replaces every occurrence of `from` in `text`; the test fails when there is none.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "missing in fixture: " << from;
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        at = text.find(from, at + to.size());
    }
    return text;
}

// A fixture of tests/description/fixtures with its relative schema location made
// absolute, so that copies placed elsewhere still find the schema.
inline std::string fixtureText(const std::string& name) {
    std::string text = testing_support::readFile(testing_support::sourceRoot() + "/tests/description/fixtures/" + name);
    return replaced(text, "../../../schemas/FileDescription.xsd", schemaPath());
}

// A document loaded without validation, kept alive with the directory it came from.
class LoadedXml {
public:
    explicit LoadedXml(const std::string& content) {
        path_ = dir_ / "input.xml";
        testing_support::writeFile(path_, content);
        EXPECT_EQ(XmlDocument::create(document_), 0u);
        document_.setAsync(false);
        document_.setValidateOnParse(false);
        EXPECT_TRUE(document_.load(path_)) << content;
    }
    const XmlDocument& document() const { return document_; }
    XmlNode first(const std::string& name) const { return document_.firstElementByTagName(name); }

private:
    testing_support::TempDir dir_;
    std::string path_;
    XmlDocument document_;
};

}  // namespace description_test
