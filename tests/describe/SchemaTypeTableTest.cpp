// SPDX-License-Identifier: Apache-2.0
// The content models of a generated schema: elements of one name share one type, and a
// stretch where one name stands at two optional places, which XML Schema 1.0 cannot say
// deterministically, becomes a repeated choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "describe/SchemaTypeTable.h"

namespace {

// Required and unbounded are opposites here: a required element stands exactly once, any other may
// be absent or repeat. element("REF", ref) therefore means REF any number of times, and the flag
// true makes it a single header element.
SchemaParticle element(const std::string& name, std::size_t type, bool required = false) {
    SchemaParticle particle;
    particle.name = name;
    particle.type = type;
    particle.required = required;
    particle.unbounded = !required;
    return particle;
}

// "A B (C|D)* E": a content model with its choices in brackets.
std::string shown(const std::vector<SchemaParticle>& particles) {
    std::string text;
    for (const SchemaParticle& particle : particles) {
        if (!text.empty()) text += ' ';
        // Only the names of plain elements go into the text, not how often they may occur: "REF
        // DTM REF" reads the same whether the first REF is required or not.
        if (!particle.isChoice()) {
            text += particle.name;
            continue;
        }
        text += '(';
        for (std::size_t i = 0; i < particle.choice.size(); ++i) text += (i ? "|" : "") + particle.choice[i].name;
        text += ")*";
    }
    return text;
}

// Adds a type such as "REFType" for the name "REF", whose fields are optional, repeatable texts of
// at most 9 characters, and returns its index in the table. Equal fields give an equal index,
// which the second test checks.
std::size_t record(SchemaTypeTable& types, const std::string& name, const std::vector<std::string>& fields) {
    SchemaType type;
    type.preferredName = name + "Type";
    for (const std::string& field : fields) type.content.push_back(element(field, types.addSimple(ValueForm::text(9))));
    return types.add(std::move(type));
}

// Two optional REF with DTM between them leave a reader unable to tell which REF place an element
// belongs to, so the whole stretch becomes one choice that lists each name once. In the third case
// REF spans places 0 to 2 and DTM places 1 to 4; the spans overlap, so the choice covers places 0
// to 4. A required first REF is always the first element, hence the last case stays a sequence.
TEST(SchemaTypeTable, AStretchWithANameTwiceBecomesARepeatedChoice) {
    SchemaTypeTable types;
    const std::size_t beg = record(types, "BEG", {"BEG01"});
    const std::size_t ref = record(types, "REF", {"REF01"});
    const std::size_t dtm = record(types, "DTM", {"DTM01"});
    const std::size_t n1 = record(types, "N1", {"N101"});
    const struct {
        const char* label;
        std::vector<SchemaParticle> particles;
        std::string model;
    } cases[] = {
        {"distinct names stay a sequence",
         {element("BEG", beg), element("REF", ref), element("DTM", dtm)},
         "BEG REF DTM"},
        {"one name at two optional places",
         {element("BEG", beg), element("REF", ref), element("DTM", dtm), element("REF", ref), element("N1", n1)},
         "BEG (REF|DTM)* N1"},
        {"overlapping stretches are one",
         {element("REF", ref), element("DTM", dtm), element("REF", ref), element("N1", n1), element("DTM", dtm)},
         "(REF|DTM|N1)*"},
        {"a header of the same name as a later element needs no choice",
         {element("REF", ref, true), element("DTM", dtm), element("REF", ref)},
         "REF DTM REF"},
    };
    for (const auto& c : cases) {
        const std::vector<SchemaParticle> model = types.deterministic(c.particles);
        EXPECT_EQ(shown(model), c.model) << c.label;
        for (const SchemaParticle& particle : model)
            if (particle.isChoice()) {
                // The choice replaces elements that could be absent, repeated and mixed, so it
                // must allow zero or more rounds; a required or single choice would refuse samples
                // that the sequence took.
                EXPECT_TRUE(particle.unbounded) << c.label;
                EXPECT_FALSE(particle.required) << c.label;
                EXPECT_NE(particle.comment.find("cannot state deterministically"), std::string::npos) << c.label;
            }
    }
}

// XML Schema wants elements of one name within a content model to have one type, so differing
// contents under the same name have to be merged.
TEST(SchemaTypeTable, ElementsOfOneNameGetOneType) {
    SchemaTypeTable types;
    // The same content twice is one type.
    EXPECT_EQ(record(types, "REF", {"REF01", "REF02"}), record(types, "REF", {"REF01", "REF02"}));
    const std::size_t shortRef = record(types, "REF", {"REF01"});
    const std::size_t longRef = record(types, "REF", {"REF01", "REF03"});
    ASSERT_NE(shortRef, longRef);
    // The first REF is required, so the model stays a sequence of three particles and the types at
    // places 0 and 2 can be compared directly.
    const std::vector<SchemaParticle> model = types.deterministic(
        {element("REF", shortRef, true), element("DTM", record(types, "DTM", {"D"})), element("REF", longRef)});
    ASSERT_EQ(model.size(), 3u);
    EXPECT_EQ(model[0].type, model[2].type);
    // The merged type takes either content: its elements in any order.
    const SchemaType& merged = types[model[0].type];
    ASSERT_EQ(merged.content.size(), 1u);
    EXPECT_EQ(shown(merged.content), "(REF01|REF03)*");
    // Texts merge into the longer, other values into a union.
    const std::size_t text5 = types.addSimple(ValueForm::text(5));
    const std::size_t text9 = types.addSimple(ValueForm::text(9));
    // No new type is needed here: text of at most 9 characters already takes what text of at most
    // 5 does, so merge returns the existing index.
    EXPECT_EQ(types.merge(text5, text9), text9);
    const std::size_t date = types.addSimple(ValueForm::of(ValueForm::Kind::Date));
    const std::size_t either = types.merge(text5, date);
    EXPECT_EQ(types[either].kind, SchemaType::Kind::Union);
    // The members of a union are indexes into the same table, in the order of the arguments to
    // merge.
    EXPECT_EQ(types[either].members, (std::vector<std::size_t>{text5, date}));
}

}  // namespace
