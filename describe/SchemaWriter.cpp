// SPDX-License-Identifier: Apache-2.0
#include "describe/SchemaWriter.h"

#include "describe/XmlComment.h"
#include "xml/XmlText.h"

namespace {

std::string occurs(const SchemaParticle& particle) {
    std::string text;
    if (!particle.required) text += " minOccurs=\"0\"";
    if (particle.unbounded) text += " maxOccurs=\"unbounded\"";
    return text;
}

void writeParticle(const SchemaTypeTable& types, const SchemaParticle& particle, std::size_t indent, std::string& out) {
    const std::string margin(indent, ' ');
    if (!particle.comment.empty()) out += xmlComment(particle.comment, indent);
    if (particle.isChoice()) {
        out += margin + "<xs:choice" + occurs(particle) + ">\n";
        for (const SchemaParticle& element : particle.choice) writeParticle(types, element, indent + 2, out);
        out += margin + "</xs:choice>\n";
        return;
    }
    out += margin + "<xs:element name=\"" + xmltext::attributeValue(particle.name) + "\" type=\"" +
           xmltext::attributeValue(types.nameOf(particle.type)) + "\"" + occurs(particle) + "/>\n";
}

void writeType(const SchemaTypeTable& types, std::size_t number, std::string& out) {
    const SchemaType& type = types[number];
    const std::string name = xmltext::attributeValue(types.nameOf(number));
    out += "\n";
    switch (type.kind) {
        case SchemaType::Kind::Simple: {
            out += xmlComment(type.form.explanation(), 2);
            out += "  <xs:simpleType name=\"" + name + "\">\n";
            out += "    <xs:restriction base=\"" + std::string(type.form.baseType()) + "\">\n";
            if (type.form.kind() == ValueForm::Kind::Text)
                out += "      <xs:maxLength value=\"" + std::to_string(type.form.maxLength()) + "\"/>\n";
            else
                out += "      <xs:pattern value=\"" + xmltext::attributeValue(type.form.pattern()) + "\"/>\n";
            out += "    </xs:restriction>\n  </xs:simpleType>\n";
            return;
        }
        case SchemaType::Kind::Union: {
            std::string members;
            for (std::size_t member : type.members) members += (members.empty() ? "" : " ") + types.nameOf(member);
            out += "  <xs:simpleType name=\"" + name + "\">\n";
            out += "    <xs:union memberTypes=\"" + xmltext::attributeValue(members) + "\"/>\n  </xs:simpleType>\n";
            return;
        }
        case SchemaType::Kind::Complex: break;
    }
    if (!type.comment.empty()) out += xmlComment(type.comment, 2);
    out += "  <xs:complexType name=\"" + name + "\"" + (type.mixed ? " mixed=\"true\"" : "");
    if (type.content.empty()) {
        out += "/>\n";
        return;
    }
    out += ">\n    <xs:sequence>\n";
    for (const SchemaParticle& particle : type.content) writeParticle(types, particle, 6, out);
    out += "    </xs:sequence>\n  </xs:complexType>\n";
}

}  // namespace

std::string SchemaWriter::write(SchemaTypeTable& types, const std::string& rootName, std::size_t rootType,
                                const std::vector<std::string>& heading) {
    const std::vector<std::size_t> order = types.nameTypes(rootType);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    for (const std::string& paragraph : heading) out += xmlComment(paragraph, 0);
    out += "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" elementFormDefault=\"unqualified\">\n\n";
    out += "  <xs:element name=\"" + xmltext::attributeValue(rootName) + "\" type=\"" +
           xmltext::attributeValue(types.nameOf(rootType)) + "\"/>\n";
    // Complex types in the order the root reaches them, then the kinds of value.
    for (std::size_t number : order)
        if (types[number].kind == SchemaType::Kind::Complex) writeType(types, number, out);
    for (std::size_t number : order)
        if (types[number].kind != SchemaType::Kind::Complex) writeType(types, number, out);
    out += "</xs:schema>\n";
    return out;
}
