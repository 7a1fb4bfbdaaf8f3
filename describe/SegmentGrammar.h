// SPDX-License-Identifier: Apache-2.0
#pragma once
// The grammar of a kind of transaction set, inferred from the segment tags of its
// samples: segments and loops in an order that accepts every sample under the
// forward-only matching of Vastrin (a segment is matched by its tag against the
// descriptions from the current one on; a loop is opened by its first segment and ends
// at a segment none of its later descriptions names).
//
// A loop is made where a run of segments repeats with the same first segment: the tag
// that starts such runs (a cycle of the order that no single list can state) becomes
// the first segment of a GroupDescription, its runs the loop's content. Of the tags
// that start repeated runs the fewest-used goes first (the outer loop: CLP before SVC).
// A tag counts as the start of its runs when it is reached from many places and leads
// to few (its runs begin with it, whatever they hold), or when its runs are plain (no
// tag twice in one, none used more often than it): a tag that merely ends runs, or that
// stands at several levels (DTM, REF), makes no loop. HL starts loops before any other
// and runs to the next HL, since matching goes by tag and cannot nest the levels by
// HL03. An order that still goes in circles lists a tag at several places (a common
// supersequence of the samples); if the result does not accept every sample (a loop
// that took what its parent needed), the grammar is that supersequence without loops,
// which always does.
#include <string>
#include <vector>

class SegmentGrammar {
public:
    struct Item {
        std::string tag;
        bool loop = false;
        std::vector<Item> children;  // a loop's content after its first segment
    };

    // The grammar of `sets`, each the tags of one transaction set's segments between ST
    // and SE.
    static std::vector<Item> infer(const std::vector<std::vector<std::string>>& sets);

    // Whether forward-only matching takes every segment of `tags` in `grammar`.
    static bool accepts(const std::vector<Item>& grammar, const std::vector<std::string>& tags);
};
