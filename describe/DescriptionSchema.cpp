// SPDX-License-Identifier: Apache-2.0
#include "describe/DescriptionSchema.h"

#include <vector>

#include "describe/SchemaWriter.h"

namespace {

// Translates a parsed description into the types of an XML Schema. The constructor settles the
// format and whether fields repeat before it walks the grammar, because the methods below read
// both. The walk goes depth first: groupType and particleOf call each other through nested groups,
// and recordType and fieldParticle handle what lies inside a record. Each finished type is added
// to types_, and the number that comes back is what the enclosing particle refers to, so inner
// types are added before outer ones and the root last. text() then writes out what the walk
// collected.
DescriptionFormat formatOf(const DescriptionElement& grammar) {
    if (grammar.firstDescendant("SegmentDescription") != nullptr) return DescriptionFormat::X12;
    if (grammar.firstDescendant("RecordDescription") != nullptr) return DescriptionFormat::Flat;
    return DescriptionFormat::Csv;
}

// "Order" gives "OrderType". Callers store it as a preferred name.
std::string typeNameFor(std::string_view elementName) { return std::string(elementName) + "Type"; }

}  // namespace

DescriptionSchema::DescriptionSchema(const DescriptionTree& description) {
    const DescriptionElement& grammar = required(description.first("Grammar"), "Grammar");
    format_ = formatOf(grammar);
    // A repetition separator is looked for only in X12; in the other formats no field may repeat.
    repeatedFields_ = format_ == DescriptionFormat::X12 && description.first("RepetitionSeparator") != nullptr;
    rootName_ = std::string(grammar.text(Attribute::ElementName));
    switch (format_) {
        case DescriptionFormat::Csv: {
            // Caddow writes the rows of the first RowDescription, one per record; Sember
            // takes every child of the root for one.
            const DescriptionElement& row = required(grammar.firstDescendant("RowDescription"), "RowDescription");
            // The row's name is used in the root's comment below, so the particle is moved into
            // the content only after that.
            SchemaParticle rows;
            rows.name = std::string(row.text(Attribute::ElementName));
            rows.type = recordType(row);
            rows.unbounded = true;
            SchemaType type;
            type.preferredName = typeNameFor(rootName_);
            type.comment = "The root: one " + rows.name + " element per CSV record.";
            type.content.push_back(std::move(rows));
            root_ = types_.add(std::move(type));
            break;
        }
        // A flat grammar treats its first child as a header, an X12 grammar does not. With
        // children A, B and C, the flat root requires A exactly once and allows B and C any number
        // of times, while the X12 root makes all three optional and repeatable.
        case DescriptionFormat::Flat: root_ = groupType(grammar, true, rootName_); break;
        case DescriptionFormat::X12: root_ = groupType(grammar, false, rootName_); break;
    }
}

std::size_t DescriptionSchema::groupType(const DescriptionElement& group, bool headerByPosition,
                                         const std::string& name) {
    std::vector<SchemaParticle> particles;
    for (const DescriptionElement* child = group.firstElementChild(); child != nullptr;
         child = child->nextElementSibling())
        particles.push_back(particleOf(*child, headerByPosition && particles.empty()));
    SchemaType type;
    type.preferredName = typeNameFor(name);
    if (group.name() == "GroupDescription")
        type.comment = "Group " + name + ", opened by " +
                       (format_ == DescriptionFormat::X12 ? "a segment " : "a record ") +
                       std::string(group.text(Attribute::TagValue)) + ": its first element, the header, then the rest.";
    else
        type.comment = "The root.";
    // XML Schema requires that the name of the next element alone decides which particle it
    // matches. A sequence of any number of A followed by another A breaks that rule, so the
    // content goes through this step before it is stored.
    type.content = types_.deterministic(std::move(particles));
    return types_.add(std::move(type));
}

SchemaParticle DescriptionSchema::particleOf(const DescriptionElement& description, bool header) {
    SchemaParticle particle;
    particle.name = std::string(description.text(Attribute::ElementName));
    // A nested group has a header in every format, so an X12 loop requires its first segment even
    // though the root requires none.
    particle.type = description.name() == "GroupDescription" ? groupType(description, true, particle.name)
                                                             : recordType(description);
    // The two flags are opposites: a header occurs exactly once, anything else from zero times to
    // any number.
    particle.required = header;
    particle.unbounded = !header;
    return particle;
}

// Fields are not marked as required here, unlike a group's header, because an empty value makes no
// element. The format changes only the comment of the type, not how its content is built.
std::size_t DescriptionSchema::recordType(const DescriptionElement& record) {
    std::vector<SchemaParticle> fields;
    for (const DescriptionElement* field = record.firstElementChild(); field != nullptr;
         field = field->nextElementSibling())
        fields.push_back(fieldParticle(*field));
    SchemaType type;
    const std::string name(record.text(Attribute::ElementName));
    type.preferredName = typeNameFor(name);
    switch (format_) {
        case DescriptionFormat::Csv: type.comment = "Row " + name + ": one element per non-empty column."; break;
        case DescriptionFormat::Flat:
            type.comment = "Record " + name + ", tag " + std::string(record.text(Attribute::TagValue)) +
                           ": one element per field that is not blank.";
            break;
        case DescriptionFormat::X12:
            type.comment = "Segment " + std::string(record.text(Attribute::TagValue)) +
                           ": one element per element or composite that holds data.";
            break;
    }
    type.content = types_.deterministic(std::move(fields));
    return types_.add(std::move(type));
}

SchemaParticle DescriptionSchema::fieldParticle(const DescriptionElement& field) {
    SchemaParticle particle;
    particle.name = std::string(field.text(Attribute::ElementName));
    // Set before the branch, so it holds for simple fields and composites alike.
    particle.unbounded = repeatedFields_;
    if (field.name() != "CompositeStructureDescription") {
        particle.type = types_.addSimple(ValueForm::ofField(field, format_));
        return particle;
    }
    // Components are one level deep, each a simple value, and are not marked as repeating: with a
    // repetition separator the composite as a whole repeats. A composite of two components that
    // occurs three times is three composite elements, each with its own components.
    std::vector<SchemaParticle> components;
    for (const DescriptionElement* component = field.firstElementChild(); component != nullptr;
         component = component->nextElementSibling()) {
        SchemaParticle element;
        element.name = std::string(component->text(Attribute::ElementName));
        element.type = types_.addSimple(ValueForm::ofField(*component, format_));
        components.push_back(std::move(element));
    }
    SchemaType type;
    type.preferredName = typeNameFor(particle.name);
    type.comment = "Composite " + particle.name + ": one element per component that holds data.";
    type.content = types_.deterministic(std::move(components));
    particle.type = types_.add(std::move(type));
    return particle;
}

// Adds only the introduction; the types and the root were fixed by the constructor.
std::string DescriptionSchema::text(const std::string& descriptionName) {
    std::string programs;
    switch (format_) {
        case DescriptionFormat::Csv: programs = "Caddow writes and Sember reads"; break;
        case DescriptionFormat::Flat: programs = "Lirran writes and Toskel reads"; break;
        case DescriptionFormat::X12: programs = "Vastrin writes and Ostrel reads"; break;
    }
    const std::string values =
        " Each value has the form its cell writes into XML and accepts back (the simple types at the end).";
    std::string structure;
    // These sentences restate in words the flags that the constructor, particleOf and
    // fieldParticle set. A change to which elements are required or may repeat has to be made here
    // as well, or the schema will contradict its own introduction.
    if (format_ == DescriptionFormat::Csv)
        structure =
            "The root holds one row element per CSV record; a row holds its column elements in the order of "
            "their descriptions, each optional: an empty value makes no element.";
    else
        structure =
            "Records and groups follow the order of the grammar, each any number of times, except the first "
            "element of a group, its header, which stands first and once" +
            std::string(format_ == DescriptionFormat::X12 ? " (at the root every segment and loop is optional)" : "") +
            ". The elements of a record follow the order of their descriptions, each optional: an empty "
            "value makes no element.";
    // Two paragraphs: the first says which programs and which description the schema belongs to,
    // the second how the documents are built.
    const std::vector<std::string> heading = {"XML Schema of the documents that " + programs +
                                                  " with the File Description Document " + descriptionName +
                                                  ", written from it by Describe.",
                                              structure + values};
    return SchemaWriter::write(types_, rootName_, root_, heading);
}
