// SPDX-License-Identifier: Apache-2.0
// Describe on arbitrary samples. A CSV sample that splits gives a description that is
// valid against FileDescription.xsd, and the schema of that description compiles (its
// content models deterministic, its patterns sound). A list of transaction sets (tags of
// a small alphabet, so that runs repeat) gives a grammar that forward-only matching takes
// every one of them with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "describe/CsvDescriber.h"
#include "describe/CsvSample.h"
#include "describe/DescriptionSchema.h"
#include "describe/SegmentGrammar.h"
#include "descriptions/DescriptionTree.h"
#include "failure/Failure.h"
#include "text/CodePage.h"
#include "xml/SchemaCompilation.h"
#include "xml/XmlDocument.h"
#include "xml/XmlLibrary.h"

namespace {

constexpr std::size_t kMaxSample = 4096;

void describeCsv(const std::string& bytes) {
    std::string description;
    try {
        const CsvSample sample = CsvSample::fromBytes(bytes, "sample.csv");
        description = CsvDescriber(sample, "sample.csv", "Sample.xml").text();
    } catch (const Failure&) {
        return;  // no CSV in any dialect: Describe refuses it with its message
    }
    XmlDocument document;
    document.setSchemaSubstitute("FileDescription.xsd", FILE_DESCRIPTION_SCHEMA);
    if (!document.loadMemory(description, "Sample.xml") || document.validate().failed()) std::abort();
    const DescriptionTree tree(document);
    DescriptionSchema schema(tree);
    const std::string text = schema.text("Sample.xml");
    if (!xmlsupport::schemaTextFailure(text).empty()) std::abort();
}

void inferGrammar(const std::uint8_t* data, std::size_t size) {
    static const char* const kTags[] = {"BEG", "REF", "DTM", "N1", "N3", "N4", "PO1", "PID", "HL", "CTT"};
    std::vector<std::vector<std::string>> sets(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF) {
            sets.emplace_back();
            continue;
        }
        sets.back().emplace_back(kTags[data[i] % 10]);
    }
    const std::vector<SegmentGrammar::Item> grammar = SegmentGrammar::infer(sets);
    for (const auto& set : sets)
        if (!SegmentGrammar::accepts(grammar, set)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        xmlsupport::initializeLibrary();
        return CodePage::initialize();
    }();
    if (!ready || size == 0 || size > kMaxSample) return 0;
    if (data[0] % 2 == 0)
        describeCsv(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    else
        inferGrammar(data + 1, size - 1);
    return 0;
}
