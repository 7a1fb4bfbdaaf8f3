// SPDX-License-Identifier: Apache-2.0
// The records behind the record elements of a document, kept in a few bytes each.
#include <gtest/gtest.h>

#include <vector>

#include "legacy_to_xml/RecordOrigins.h"

namespace {

TEST(RecordOrigins, TheRecordOfAnElementOrOfTheRecordAroundIt) {
    RecordOrigins origins;
    origins.restart(true);
    // A document of records 7, 8, 9 and 20 (elements 2, 5, 9 and 12), the third far into
    // a large input.
    origins.add(2, 7, 100);
    origins.add(5, 8, 140);
    origins.add(9, 9, 5'000'000'000ULL);
    origins.add(12, 20, 5'000'000'200ULL);
    // A byte for the element's difference (with "the next record" in it), one for another
    // difference of record numbers below 128, and the offset's difference in bytes of seven bits.
    EXPECT_EQ(origins.size(), (1u + 1u + 1u) + (1u + 1u) + (1u + 5u) + (1u + 1u + 2u));

    using Chain = std::vector<std::uint32_t>;
    // A record element, and a component of a composite of one.
    EXPECT_EQ(origins.of(Chain{1, 5})->origin, (RecordOrigins::Origin{8, 140}));
    EXPECT_EQ(origins.of(Chain{1, 5})->level, 1u);
    EXPECT_EQ(origins.of(Chain{1, 9, 10, 11})->origin, (RecordOrigins::Origin{9, 5'000'000'000ULL}));
    EXPECT_EQ(origins.of(Chain{1, 9, 10, 11})->level, 1u);
    EXPECT_EQ(origins.of(Chain{1, 4, 12, 13})->origin, (RecordOrigins::Origin{20, 5'000'000'200ULL}));
    EXPECT_EQ(origins.of(Chain{1, 4, 12, 13})->level, 2u);
    // The root and a group (element 4, around record element 5) are no record elements.
    EXPECT_FALSE(origins.of(Chain{1}).has_value());
    EXPECT_FALSE(origins.of(Chain{1, 4}).has_value());
    EXPECT_EQ(origins.firstAfter(4), (RecordOrigins::Origin{8, 140}));
    EXPECT_EQ(origins.firstAfter(1), (RecordOrigins::Origin{7, 100}));
    EXPECT_FALSE(origins.firstAfter(12).has_value());

    // A new document; one that is not validated keeps nothing.
    origins.restart(true);
    EXPECT_EQ(origins.size(), 0u);
    EXPECT_FALSE(origins.of(Chain{1, 5}).has_value());
    origins.add(3, 2, 10);
    EXPECT_EQ(origins.of(Chain{1, 3})->origin, (RecordOrigins::Origin{2, 10}));
    // A record behind the one before (which no document has) ends the noting.
    origins.add(4, 1, 20);
    origins.add(6, 5, 30);
    EXPECT_EQ(origins.of(Chain{1, 3})->origin, (RecordOrigins::Origin{2, 10}));
    EXPECT_FALSE(origins.of(Chain{1, 4}).has_value());
    EXPECT_FALSE(origins.of(Chain{1, 6}).has_value());
    origins.restart(false);
    origins.add(3, 2, 10);
    EXPECT_EQ(origins.size(), 0u);
    EXPECT_FALSE(origins.of(Chain{1, 3}).has_value());
}

}  // namespace
