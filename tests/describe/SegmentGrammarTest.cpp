// SPDX-License-Identifier: Apache-2.0
// The grammar inferred from the segment tags of sample transaction sets: loops where runs
// repeat with the same first segment, tags at several places where the order goes in
// circles, and in every case a grammar that forward-only matching takes every sample
// with.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "describe/SegmentGrammar.h"

namespace {

using Sets = std::vector<std::vector<std::string>>;

std::vector<std::string> tags(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string tag; in >> tag;) out.push_back(tag);
    return out;
}

// "BEG N1[N3 N4] CTT": a loop as its first segment with its content in brackets.
std::string shown(const std::vector<SegmentGrammar::Item>& items) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += ' ';
        text += item.tag;
        if (item.loop) text += "[" + shown(item.children) + "]";
    }
    return text;
}

struct GrammarCase {
    const char* label;
    std::vector<std::string> sets;
    std::string grammar;
};

TEST(SegmentGrammar, LoopsWhereRunsRepeatWithTheSameFirstSegment) {
    const GrammarCase cases[] = {
        {"no repetition: the order of the samples", {"BEG REF DTM CTT", "BEG DTM PO1 CTT"}, "BEG REF DTM PO1 CTT"},
        {"a segment repeated in place needs no loop", {"BEG REF REF REF CTT"}, "BEG REF CTT"},
        {"N1, N3, N4 again and again", {"BEG N1 N3 N4 N1 N3 N4 N1 PO1 CTT"}, "BEG N1[N3 N4] PO1 CTT"},
        {"a loop whose first segment is used more than the others",
         {"BEG N1 N2 N3 N4 PER N1 N3 N4 N1 N3 N4 N1 PO1"},
         "BEG N1[N2 N3 N4 PER] PO1"},
        {"a segment before the loops and inside one: the loops still start at N1",
         {"BEG PER N1 N3 N4 N1 N3 N4 PER N1 N3 N4 ITD"},
         "BEG PER N1[N3 N4 PER] ITD"},
        {"loops in loops, the outer one first (the fewer uses)",
         {"BPR N1 N3 N1 REF LX CLP NM1 AMT SVC DTM AMT SVC DTM AMT CLP NM1 SVC DTM CAS LQ SVC DTM CAS LQ",
          "BPR N1 N3 N1 LX CLP NM1 SVC DTM AMT SVC DTM AMT SVC DTM AMT CLP NM1 DTM SVC DTM SVC DTM"},
         "BPR N1[N3] REF LX CLP[NM1 AMT DTM SVC[DTM AMT CAS LQ]]"},
        {"HL loops one after the other, each to the next HL",
         {"BSN HL TD1 N1 N3 N1 N3 HL PRF HL LIN SN1 HL LIN SN1 PID CTT"},
         "BSN HL[TD1 N1[N3] PRF LIN SN1 PID CTT]"},
        {"a tag in the header and inside loops", {"BEG REF DTM N1 N3 REF N1 N3 PO1"}, "BEG REF DTM N1[N3 REF] PO1"},
        {"a tag at two places of one level",
         {"BEG REF DTM N1 N3 N1 REF PO1", "BEG REF N1 REF"},
         "BEG REF DTM N1[N3] REF PO1"},
    };
    for (const GrammarCase& c : cases) {
        Sets sets;
        for (const std::string& set : c.sets) sets.push_back(tags(set));
        const std::vector<SegmentGrammar::Item> grammar = SegmentGrammar::infer(sets);
        EXPECT_EQ(shown(grammar), c.grammar) << c.label;
        for (const auto& set : sets) EXPECT_TRUE(SegmentGrammar::accepts(grammar, set)) << c.label;
    }
}

TEST(SegmentGrammar, EverySampleIsTakenWhateverItsOrder) {
    // Orders that go in circles without a repeated run that could make a loop, and runs
    // that a loop would take from its parent: the grammar lists tags at several places.
    const std::vector<std::string> samples[] = {
        {"A B C", "C B A", "B A C B"},
        {"X A Y A X", "Y X Y", "A A X Y A"},
        {"H A B H B A H C", "A H C H"},
        {"N1 N3 N4 N1 PO1 N1 N3 PO1 N4", "PO1 N1 PO1 N1"},
    };
    for (const auto& texts : samples) {
        Sets sets;
        for (const std::string& text : texts) sets.push_back(tags(text));
        const std::vector<SegmentGrammar::Item> grammar = SegmentGrammar::infer(sets);
        for (const auto& set : sets) EXPECT_TRUE(SegmentGrammar::accepts(grammar, set)) << shown(grammar);
    }
}

TEST(SegmentGrammar, MatchingIsForwardOnlyAsVastrinMatches) {
    const std::vector<SegmentGrammar::Item> grammar = SegmentGrammar::infer({tags("BEG N1 N3 N1 N3 PO1 CTT")});
    ASSERT_EQ(shown(grammar), "BEG N1[N3] PO1 CTT");
    const struct {
        const char* tags;
        bool accepted;
    } cases[] = {
        {"BEG N1 N3 N3 N1 PO1 PO1 CTT", true},  // repetition in place, loops again
        {"N1 PO1", true},                       // everything is optional at the root
        {"", true},
        {"BEG PO1 N1", false},  // a loop after what comes after it
        {"BEG N3", false},      // a loop's content without its first segment
        {"CTT BEG", false},
        {"BEG ZZZ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SegmentGrammar::accepts(grammar, tags(c.tags)), c.accepted) << c.tags;
}

}  // namespace
