#pragma once
// Small flat-file descriptions for the reader and writer tests, compiled from memory.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/Failure.h"
#include "common/XmlDocument.h"
#include "description/DescriptionElement.h"
#include "description/DescriptionTree.h"

namespace flat_test {

// A description document with the given record format element, tag position and
// grammar content (compiled without validation by the tests).
inline std::string description(const std::string& format, const std::string& grammar,
                               const std::string& tagInfo = "<TagInfo Offset=\"0\" Length=\"3\"/>") {
    return "<?xml version=\"1.0\"?>\n<FlatFileDescription><RecordFormat>" + format + "</RecordFormat>" + tagInfo +
           "<Grammar ElementName=\"Root\" TagValue=\"HDR\">" + grammar + "</Grammar></FlatFileDescription>\n";
}

inline std::string field(int number, int offset, int length, const std::string& name,
                         const std::string& extra = "DataType=\"AN\" Truncatable=\"true\"") {
    return "<FieldDescription FieldNumber=\"" + std::to_string(number) + "\" Offset=\"" + std::to_string(offset) +
           "\" Length=\"" + std::to_string(length) + "\" ElementName=\"" + name + "\" " + extra + "/>";
}

inline std::string recordDescription(const std::string& name, const std::string& tag, const std::string& fields) {
    return "<RecordDescription ElementName=\"" + name + "\" TagValue=\"" + tag + "\">" + fields +
           "</RecordDescription>";
}

// A description text loaded from memory without validation and compiled; the
// document stays for tests that also read elements of it as input.
class Compiled {
public:
    explicit Compiled(const std::string& text) : document_(load(text)), tree_(document_) {}
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;

    const XmlDocument& document() const { return document_; }
    const DescriptionTree& tree() const { return tree_; }
    // The first element of that name (ComError when there is none).
    const DescriptionElement& first(std::string_view name) const { return required(tree_.first(name), name); }

private:
    static XmlDocument load(const std::string& text) {
        XmlDocument document;
        document.setValidateOnParse(false);
        EXPECT_TRUE(document.loadMemory(text, "description.xml")) << text;
        return document;
    }
    XmlDocument document_;
    DescriptionTree tree_;
};

// What running an operation came to: whether it threw a failure, and what that said.
struct Outcome {
    bool thrown = false;
    std::string errorText;
};

template <class Action>
Outcome outcomeOf(Action&& action) {
    try {
        action();
        return {};
    } catch (const Failure& failure) {
        return {true, failure.errorText()};
    }
}

}  // namespace flat_test
