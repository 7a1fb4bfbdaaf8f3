// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small description documents for the FileDescription, RecordHandler and schema tests,
// and a runner that turns a thrown failure into the text it would have printed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "failure/Failure.h"
#include "xml/XmlDocument.h"
#include "descriptions/DescriptionElement.h"
#include "descriptions/DescriptionTree.h"
#include "support/Outcome.h"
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

// A fixture of tests/descriptions/fixtures with its relative schema location made
// absolute, so that copies placed elsewhere still find the schema.
inline std::string fixtureText(const std::string& name) {
    std::string text = testing_support::readFile(testing_support::sourceRoot() + "/tests/descriptions/fixtures/" + name);
    return replaced(text, "../../../schemas/FileDescription.xsd", schemaPath());
}

using testing_support::Outcome;

// Runs `run` and catches the Failure it throws (a ComError included). Anything written to
// standard error meanwhile fails the test.
template <class Run>
Outcome attempt(Run&& run) {
    testing::internal::CaptureStderr();
    Outcome outcome;
    try {
        outcome = testing_support::outcomeOf(run);
    } catch (...) {
        static_cast<void>(testing::internal::GetCapturedStderr());
        throw;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "printed instead of thrown";
    return outcome;
}

// A document loaded from memory without validation, with its compiled elements. The
// elements (element(), tree()) and the nodes (first(), document()) stay valid while
// the object lives.
class LoadedXml {
public:
    explicit LoadedXml(const std::string& content) {
        document_.setValidateOnParse(false);
        EXPECT_TRUE(document_.loadMemory(content, "input.xml")) << content;
        tree_.emplace(document_);
    }
    LoadedXml(const LoadedXml&) = delete;
    LoadedXml& operator=(const LoadedXml&) = delete;

    const XmlDocument& document() const { return document_; }
    const DescriptionTree& tree() const { return *tree_; }
    // The first node of that name, as the input documents are read.
    XmlNode first(const std::string& name) const { return document_.firstElementByTagName(name); }
    // The first compiled element of that name, as descriptions are read; a ComError
    // naming it when there is none.
    const DescriptionElement& element(std::string_view name) const {
        return required(tree_->first(name), "test element " + std::string(name));
    }

private:
    XmlDocument document_;
    std::optional<DescriptionTree> tree_;
};

}  // namespace description_test
