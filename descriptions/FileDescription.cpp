// SPDX-License-Identifier: Apache-2.0
#include "descriptions/FileDescription.h"

#include "descriptions/DescriptionAdvice.h"
#include "failure/ComError.h"
#include "failure/Diagnostics.h"
#include "text/Limits.h"
#include "text/Utf8.h"
#include "xml/SchemaLookup.h"

namespace {

// Fails for a GroupDescription inside more than kGroupNesting - 1 others: the group walks
// descend one level per group, and a description may not take them arbitrarily deep.
void checkGroupNesting(const DescriptionTree& tree, const std::string& path) {
    for (const DescriptionElement* group : tree.elementsNamed("GroupDescription")) {
        if (group->groupDepth() <= limits::kGroupNesting) continue;
        fail("Error - GroupDescription " + std::string(group->attribute(Attribute::ElementName).value_or("")) +
             " is nested more than " + std::to_string(limits::kGroupNesting) + " groups deep (" + path + " line " +
             std::to_string(group->line()) + ")");
    }
}

}  // namespace

FileDescription::FileDescription() {
    document_.setValidateOnParse(true);
    // A description whose schema cannot be opened where it says (the examples of a staged
    // install name the place the schemas will have) is checked against the programs' own.
    const std::string& schemas = xmlsupport::installedSchemaDirectory();
    if (!schemas.empty()) document_.setSchemaSubstitute("FileDescription.xsd", schemas + "FileDescription.xsd");
}

FileDescription::~FileDescription() = default;

void FileDescription::load(const std::string& path) {
    grammar_ = nullptr;
    rootElementName_.clear();
    encoding_.clear();
    tree_.reset();
    path_ = path;
    identity_ = identityOf(path);

    if (!document_.load(path)) {
        Failure failure("Parsing Error of " + path);
        addParseErrorReport(failure, document_.parseError());
        throw failure;
    }
    const ParseError validation = document_.validate();
    if (validation.failed()) {
        Failure failure("Validation Error of " + path);
        addParseErrorReport(failure, validation);
        failure.blameDescription(advice::schemaMessage(path, validation));
        throw failure;
    }

    auto tree = std::make_unique<DescriptionTree>(document_);
    const DescriptionElement& grammar = required(tree->first("Grammar"), "Grammar element of " + path);
    const std::string_view name = grammar.text(Attribute::ElementName);
    // The limit is in characters (as the schema counts them), not in UTF-8 bytes.
    if (utf8::characterCount(name) > limits::kName)
        fail("Error - Root element name longer than " + std::to_string(limits::kName) + " characters in " + path +
             ": " + std::string(name));
    checkGroupNesting(*tree, path);
    std::string encoding;
    if (const DescriptionElement* setting = tree->first("Encoding")) {
        encoding.assign(setting->text(Attribute::Value));
        std::string refused = EncodingChoice::refusalMessage(encoding, "the Encoding setting of " + path);
        if (!refused.empty()) fail(std::move(refused));
    }
    encoding_ = std::move(encoding);
    tree_ = std::move(tree);
    grammar_ = &grammar;
    rootElementName_.assign(name);
}

const DescriptionElement& FileDescription::grammar() const { return required(grammar_, "Grammar"); }

const DescriptionTree& FileDescription::tree() const {
    if (!tree_) throw ComError(status::kInvalidPointer, kXmlLayerSource, "No File Description Document is loaded");
    return *tree_;
}

bool FileDescription::useEncoding(EncodingChoice& choice) {
    choice.setDescription(encoding_, path_);
    if (!choice.apply()) return false;
    localize();
    return true;
}

void FileDescription::localize() {
    if (tree_) tree_->localize();
}

const DescriptionElement* FileDescription::setting(std::string_view name) const {
    return tree_ ? tree_->first(name) : nullptr;
}

std::span<const DescriptionElement* const> FileDescription::elementsNamed(std::string_view name) const {
    if (!tree_) return {};
    return tree_->elementsNamed(name);
}
