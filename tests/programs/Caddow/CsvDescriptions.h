// SPDX-License-Identifier: Apache-2.0
#pragma once
// CSV File Description Documents for the end-to-end tests of Caddow and Sember,
// written into the test's directory with the project schema referenced absolutely.
#include <string>

#include "support/TestSupport.h"

// The tests name only the options they change ({.documentBreak = 2}); the others
// keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace csv_test {

struct DescriptionOptions {
    int documentBreak = 0;
    int partnerBreak = 0;
    std::string schemaLocation;  // empty: no SchemaLocationURL element
    std::string terminator = "U";
    std::string columnDelimiter = ",";
    std::string textDelimiter = "22";
    std::string headerRecords;  // empty: no HeaderRecords element
    std::string byteOrderMark;  // empty: no ByteOrderMark element
    // Column descriptions; the default is Partner (1), Key (2) and Text (3, quoted).
    std::string columns =
        "<ColumnDescription FieldNumber=\"1\" ElementName=\"Partner\" DataType=\"AN\" DelimitText=\"false\"/>"
        "<ColumnDescription FieldNumber=\"2\" ElementName=\"Key\" DataType=\"AN\" DelimitText=\"false\"/>"
        "<ColumnDescription FieldNumber=\"3\" ElementName=\"Text\" DataType=\"AN\" DelimitText=\"true\"/>";
};

inline std::string descriptionText(const DescriptionOptions& o) {
    std::string text =
        "<CSVFileDescription xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"" +
        testing_support::sourceRoot() + "/schemas/FileDescription.xsd\">";
    text += "<RecordTerminator value=\"" + o.terminator + "\"/>";
    text += "<ColumnDelimiter value=\"" + o.columnDelimiter + "\"/>";
    text += "<TextDelimiter value=\"" + o.textDelimiter + "\"/>";
    text += "<DocumentBreakColumn value=\"" + std::to_string(o.documentBreak) + "\"/>";
    text += "<PartnerBreakColumn value=\"" + std::to_string(o.partnerBreak) + "\"/>";
    if (!o.headerRecords.empty()) text += "<HeaderRecords value=\"" + o.headerRecords + "\"/>";
    if (!o.byteOrderMark.empty()) text += "<ByteOrderMark value=\"" + o.byteOrderMark + "\"/>";
    if (!o.schemaLocation.empty()) text += "<SchemaLocationURL value=\"" + o.schemaLocation + "\"/>";
    text += "<Grammar ElementName=\"Root\"><RowDescription ElementName=\"Row\">" + o.columns +
            "</RowDescription></Grammar></CSVFileDescription>";
    return text;
}

// Instance schema of the default columns; Text may hold at most five characters,
// so that longer texts make invalid documents.
inline std::string instanceSchema() {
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

}  // namespace csv_test
