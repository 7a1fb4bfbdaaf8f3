// SPDX-License-Identifier: Apache-2.0
// Loading a File Description Document from arbitrary bytes, then walking the compiled
// grammar. The bytes are written to a file in a temporary directory that also holds
// "FileDescription.xsd", the project's schema, so that a document naming that location
// is validated against it and, when it passes, compiled. A loaded description mirrors
// its document exactly: the walk goes over the document (loaded again, unvalidated) and
// the compiled elements side by side.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FuzzDescriptions.h"
#include "descriptions/FileDescription.h"
#include "failure/Failure.h"
#include "text/Limits.h"
#include "text/Utf8.h"
#include "xml/XmlDocument.h"

namespace {

std::string& directory() {
    static std::string path;
    return path;
}

void removeDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(directory(), ignored);
}

bool isAncestor(const DescriptionElement* ancestor, const DescriptionElement* element) {
    for (const DescriptionElement* e = element->parent(); e != nullptr; e = e->parent())
        if (e == ancestor) return true;
    return false;
}

// One compiled element against the document element it was made from.
void checkElement(const XmlNode& node, const DescriptionElement& element) {
    FUZZ_CHECK(element.name() == node.name());
    FUZZ_CHECK(element.line() == node.line());
    for (std::size_t a = 0; a < kAttributeCount; ++a) {
        const auto attribute = static_cast<Attribute>(a);
        FUZZ_CHECK(element.attribute(attribute) == node.attribute(attributeName(attribute)));
    }
    const std::size_t depth = element.parent() != nullptr ? element.parent()->groupDepth() : 0;
    FUZZ_CHECK(element.groupDepth() == depth + (element.name() == "GroupDescription" ? 1 : 0));
    if (element.name() == "GroupDescription") FUZZ_CHECK(element.groupDepth() <= limits::kGroupNesting);
    for (const FieldList list : {FieldList::Columns, FieldList::FlatFields, FieldList::Composites})
        for (const DescriptionElement* descendant : element.descendants(list))
            FUZZ_CHECK(isAncestor(&element, descendant));
    if (element.has(Attribute::TagValue)) {
        try {
            FUZZ_CHECK(element.tag().size() <= limits::kText);
        } catch (const Failure&) {}
    }
}

// Both trees in document order, children against children.
void walk(const XmlDocument& document, const FileDescription& description) {
    const DescriptionTree& tree = description.tree();
    FUZZ_CHECK(tree.root() != nullptr && tree.root()->parent() == nullptr);
    std::vector<std::pair<XmlNode, const DescriptionElement*>> pending = {{document.documentElement(), tree.root()}};
    std::map<std::string, std::size_t> named;
    while (!pending.empty()) {
        const auto [node, element] = pending.back();
        pending.pop_back();
        ++named[std::string(element->name())];
        checkElement(node, *element);
        XmlNode child = node.firstElementChild();
        const DescriptionElement* compiled = element->firstElementChild();
        for (const DescriptionElement* listed : element->children()) {
            FUZZ_CHECK(!child.isNull() && compiled == listed && listed->parent() == element);
            pending.emplace_back(child, listed);
            child = child.nextElementSibling();
            compiled = compiled->nextElementSibling();
        }
        FUZZ_CHECK(child.isNull() && compiled == nullptr);
    }
    // The index by name holds as many elements of each name as the document has.
    for (const auto& [name, count] : named) FUZZ_CHECK(tree.elementsNamed(name).size() == count);

    const DescriptionElement& grammar = description.grammar();
    FUZZ_CHECK(&grammar == tree.first("Grammar") && description.setting("Grammar") == &grammar);
    FUZZ_CHECK(description.rootElementName() == grammar.text(Attribute::ElementName));
    FUZZ_CHECK(utf8::characterCount(description.rootElementName()) <= limits::kName);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/fuzz-description-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    directory() = pattern;
    std::atexit(removeDirectory);
    std::filesystem::create_symlink(FILE_DESCRIPTION_SCHEMA, directory() + "/FileDescription.xsd");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = directory() + "/description.xml";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(file.good());
    }
    FileDescription description;
    try {
        description.load(path);
    } catch (const Failure&) {
        FUZZ_CHECK(!description.isLoaded());
        return 0;
    }
    FUZZ_CHECK(description.isLoaded() && description.path() == path);
    XmlDocument document;
    document.setValidateOnParse(false);
    FUZZ_CHECK(document.load(path));
    walk(document, description);
    return 0;
}
