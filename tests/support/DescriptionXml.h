// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one builder of File Description Documents for the tests and the fuzz targets: the
// elements of a description as text, whole documents of them, the CSV description the
// converters of both directions are run with, and the description files of the fixtures
// with their schema found from anywhere. The inline part needs neither the test
// framework nor the source tree, so the fuzz targets build their descriptions with it
// too; a text that is missing where an edit expects it throws, which fails the test.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace description_xml {

inline constexpr std::string_view kDeclaration = "<?xml version=\"1.0\"?>\n";

// The start tag of the root element `root`, naming `schemaLocation` as its schema when
// that is not empty.
inline std::string rootStart(std::string_view root, std::string_view schemaLocation = {}) {
    std::string text = "<" + std::string(root);
    if (!schemaLocation.empty())
        text += " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"" +
                std::string(schemaLocation) + "\"";
    return text + ">";
}

// The root element `root` around `content`.
inline std::string document(std::string_view root, std::string_view content, std::string_view schemaLocation = {}) {
    return rootStart(root, schemaLocation) + std::string(content) + "</" + std::string(root) + ">";
}

// A setting: <name value="value"/>.
inline std::string setting(std::string_view name, std::string_view value) {
    return "<" + std::string(name) + " value=\"" + std::string(value) + "\"/>";
}

// The Encoding setting, or nothing for an empty name.
inline std::string encoding(std::string_view name) { return name.empty() ? std::string() : setting("Encoding", name); }

// The setting that makes offsets and lengths count characters, to go with the TagInfo.
inline const std::string kWidthsInCharacters = "<Widths value=\"characters\"/>";

// A field of a flat record, `attributes` after its position and name.
inline std::string field(int number, int offset, int length, std::string_view name,
                         std::string_view attributes = "DataType=\"AN\" Truncatable=\"true\"") {
    return "<FieldDescription FieldNumber=\"" + std::to_string(number) + "\" Offset=\"" + std::to_string(offset) +
           "\" Length=\"" + std::to_string(length) + "\" ElementName=\"" + std::string(name) + "\" " +
           std::string(attributes) + "/>";
}

// A column of a CSV row, `attributes` after its number and name.
inline std::string column(int number, std::string_view name, std::string_view attributes = "DataType=\"AN\"") {
    return "<ColumnDescription FieldNumber=\"" + std::to_string(number) + "\" ElementName=\"" + std::string(name) +
           "\" " + std::string(attributes) + "/>";
}

// A record description tagged `tag` holding `fields`.
inline std::string record(std::string_view name, std::string_view tag, std::string_view fields) {
    return "<RecordDescription ElementName=\"" + std::string(name) + "\" TagValue=\"" + std::string(tag) + "\">" +
           std::string(fields) + "</RecordDescription>";
}

// An element of an X12 segment, `attributes` after its position and name.
inline std::string element(int number, std::string_view name, std::string_view attributes) {
    return "<ElementDescription FieldNumber=\"" + std::to_string(number) + "\" ElementName=\"" + std::string(name) +
           "\" " + std::string(attributes) + "/>";
}

// Component `number` of the composite at `field`, `attributes` after its name.
inline std::string component(int field, int number, std::string_view name, std::string_view attributes) {
    return "<ComponentDescription FieldNumber=\"" + std::to_string(field) + "\" SubFieldNumber=\"" +
           std::to_string(number) + "\" ElementName=\"" + std::string(name) + "\" " + std::string(attributes) + "/>";
}

// A composite of an X12 segment at `number` holding `components`.
inline std::string composite(int number, std::string_view name, std::string_view components) {
    return "<CompositeStructureDescription FieldNumber=\"" + std::to_string(number) + "\" ElementName=\"" +
           std::string(name) + "\">" + std::string(components) + "</CompositeStructureDescription>";
}

// A segment description tagged `tag` holding `children`.
inline std::string segment(std::string_view name, std::string_view tag, std::string_view children) {
    return "<SegmentDescription ElementName=\"" + std::string(name) + "\" TagValue=\"" + std::string(tag) + "\">" +
           std::string(children) + "</SegmentDescription>";
}

// A row description holding `columns`.
inline std::string row(std::string_view name, std::string_view columns) {
    return "<RowDescription ElementName=\"" + std::string(name) + "\">" + std::string(columns) + "</RowDescription>";
}

// The grammar: its root element `name`, tagged `tag` unless that is empty, with the
// descriptions `children`.
inline std::string grammar(std::string_view name, std::string_view tag, std::string_view children) {
    std::string text = "<Grammar ElementName=\"" + std::string(name) + "\"";
    if (!tag.empty()) text += " TagValue=\"" + std::string(tag) + "\"";
    return text + ">" + std::string(children) + "</Grammar>";
}

// A flat-file description, compiled from memory without validation by the tests: the
// record format element, the tag's position and the records of the grammar Root (HDR).
inline std::string flatDescription(std::string_view format, std::string_view records,
                                   std::string_view tagInfo = "<TagInfo Offset=\"0\" Length=\"3\"/>") {
    return std::string(kDeclaration) +
           document("FlatFileDescription", "<RecordFormat>" + std::string(format) + "</RecordFormat>" +
                                               std::string(tagInfo) +
                                               description_xml::grammar("Root", "HDR", records)) +
           "\n";
}

// The tests name only the options they change ({.documentBreak = 2}); the others keep
// their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The settings of a CSV description.
struct CsvOptions {
    std::string encoding;  // empty: no Encoding element (which comes first)
    int documentBreak = 0;
    int partnerBreak = 0;
    std::string schemaLocation;  // empty: no SchemaLocationURL element
    std::string terminator = "U";
    std::string columnDelimiter = ",";
    std::string textDelimiter = "22";
    std::string headerRecords;  // empty: no HeaderRecords element
    std::string byteOrderMark;  // empty: no ByteOrderMark element
    // Column descriptions; the default is Partner (1), Key (2) and Text (3, quoted).
    std::string columns = column(1, "Partner", "DataType=\"AN\" DelimitText=\"false\"") +
                          column(2, "Key", "DataType=\"AN\" DelimitText=\"false\"") +
                          column(3, "Text", "DataType=\"AN\" DelimitText=\"true\"");
};

// A CSV description of one row of the options' columns under Root, naming the source
// tree's File Description schema.
std::string csvDescription(const CsvOptions& options);

// The schema of the documents of the default CSV columns; Text may hold at most five
// characters, so that longer texts make invalid documents.
inline std::string csvDocumentSchema() {
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
           "<xs:element name=\"Root\"><xs:complexType><xs:sequence>"
           "<xs:element name=\"Row\" minOccurs=\"0\" maxOccurs=\"unbounded\"><xs:complexType><xs:sequence>"
           "<xs:element name=\"Partner\" type=\"xs:string\" minOccurs=\"0\"/>"
           "<xs:element name=\"Key\" type=\"xs:string\" minOccurs=\"0\"/>"
           "<xs:element name=\"Text\" minOccurs=\"0\"><xs:simpleType><xs:restriction base=\"xs:string\">"
           "<xs:maxLength value=\"5\"/></xs:restriction></xs:simpleType></xs:element>"
           "</xs:sequence></xs:complexType></xs:element>"
           "</xs:sequence></xs:complexType></xs:element></xs:schema>";
}

// A text and its replacement.
using Edit = std::pair<std::string, std::string>;

// `text` with the first occurrence of each edit's text replaced, edit after edit.
inline std::string edited(std::string text, const std::vector<Edit>& edits) {
    for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos) throw std::invalid_argument("missing in the description: " + from);
        text.replace(at, from.size(), to);
    }
    return text;
}

// `text` with every occurrence of `from` replaced by `to`.
inline std::string replacedEverywhere(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::invalid_argument("missing in the description: " + std::string(from));
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        at = text.find(from, at + to.size());
    }
    return text;
}

// The source tree's File Description schema, by its absolute path.
std::string descriptionSchema();

// The text of the description file `path` (a fixture) with its relative location of the
// File Description schema made absolute, so that a copy placed elsewhere still finds the
// schema, and then `edits` applied.
std::string descriptionFile(const std::string& path, const std::vector<Edit>& edits = {});

}  // namespace description_xml
