// SPDX-License-Identifier: Apache-2.0
#pragma once
// A converter for the tests of the document loop and its passes, and its description:
// each record element is written as a line of its name, and every record handed to the
// writer is noted.
#include <functional>
#include <string>
#include <vector>

#include "io/ByteSink.h"
#include "support/DescriptionXml.h"
#include "xml_to_legacy/RecordWriter.h"
#include "xml_to_legacy/TargetConverter.h"

namespace loop_test {

// Root: a header H, then records R.
inline std::string description() {
    const auto record = [](const char* name) {
        return description_xml::record(name, name, description_xml::field(1, 0, 2, "F", "DataType=\"AN\""));
    };
    return description_xml::document("FileDescription", description_xml::grammar("Root", "", record("H") + record("R")),
                                     description_xml::descriptionSchema());
}

// The schema of the documents: R without attributes only.
inline std::string schema() {
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"Root\"><xs:complexType>"
           "<xs:sequence><xs:element name=\"H\"/><xs:element name=\"R\" minOccurs=\"0\" maxOccurs=\"unbounded\">"
           "<xs:complexType/></xs:element></xs:sequence></xs:complexType></xs:element></xs:schema>";
}

// Writes each record element's name as one line, noting every record it is handed;
// `onRecord` runs as each one is loaded.
class LineWriter : public RecordWriter {
public:
    LineWriter(ByteSink& output, std::vector<std::string>& handed, std::function<void()>& onRecord)
        : RecordWriter(output), handed_(handed), onRecord_(onRecord) {}
    void loadRecord(XmlNode element, const DescriptionElement&) override {
        name_ = std::string(element.name());
        handed_.push_back(name_);
        if (onRecord_) onRecord_();
    }
    void writeRecord(const DescriptionElement&) override { writeOut(name_ + "\n"); }

private:
    std::vector<std::string>& handed_;
    std::function<void()>& onRecord_;
    std::string name_;
};

class LineConverter : public TargetConverter {
public:
    LineConverter(const std::string& description, ByteSink& output, std::vector<std::string>& handed,
                  std::function<void()>& onRecord)
        : TargetConverter(description), writer_(output, handed, onRecord) {}

protected:
    RecordWriter& recordWriter() noexcept override { return writer_; }

private:
    LineWriter writer_;
};

}  // namespace loop_test
