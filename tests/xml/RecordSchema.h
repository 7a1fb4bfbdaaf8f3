// SPDX-License-Identifier: Apache-2.0
#pragma once
// The schema of the validation tests of documents read as streams: a Root of records R,
// each with an optional integer A and an optional text B of at most three characters.
#include <string>

#include "support/TestSupport.h"

namespace record_schema {

// Writes the schema as Root.xsd into `dir`.
inline void writeInto(const testing_support::TempDir& dir) {
    testing_support::writeFile(
        dir / "Root.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"Root\"><xs:complexType>"
        "<xs:sequence><xs:element name=\"R\" maxOccurs=\"unbounded\"><xs:complexType><xs:sequence>"
        "<xs:element name=\"A\" type=\"xs:integer\" minOccurs=\"0\"/><xs:element name=\"B\" minOccurs=\"0\">"
        "<xs:simpleType><xs:restriction base=\"xs:string\"><xs:maxLength value=\"3\"/></xs:restriction>"
        "</xs:simpleType></xs:element></xs:sequence></xs:complexType></xs:element></xs:sequence>"
        "</xs:complexType></xs:element></xs:schema>");
}

// The start tag of a root element that names the schema, and its line end.
inline const std::string kHead =
    "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"Root.xsd\">\n";

}  // namespace record_schema
