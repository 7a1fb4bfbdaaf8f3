// SPDX-License-Identifier: Apache-2.0
// The records behind the record elements of a document, kept in a few bytes each.
#include <gtest/gtest.h>

#include <vector>

#include "source/RecordOrigins.h"

namespace {

TEST(RecordOrigins, TheRecordOfAnElementOrOfTheRecordAroundIt) {
    RecordOrigins origins;
    origins.restart(true);
    // A document of records 7 to 9 (elements 2, 5, 9), the last far into a large input;
    // then records numbered from 1 again (a second interchange in the same input).
    origins.add(2, 7, 100);
    origins.add(5, 8, 140);
    origins.add(9, 9, 5'000'000'000ULL);
    origins.add(12, 1, 5'000'000'200ULL);
    EXPECT_LE(origins.size(), 4u * 6u);

    using Chain = std::vector<std::uint32_t>;
    EXPECT_EQ(origins.of(Chain{1, 5}), (RecordOrigins::Origin{8, 140}));                       // the record element
    EXPECT_EQ(origins.of(Chain{1, 9, 10, 11}), (RecordOrigins::Origin{9, 5'000'000'000ULL}));  // a field of one
    EXPECT_EQ(origins.of(Chain{1, 12}), (RecordOrigins::Origin{1, 5'000'000'200ULL}));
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
    EXPECT_EQ(origins.of(Chain{1, 3}), (RecordOrigins::Origin{2, 10}));
    origins.restart(false);
    origins.add(3, 2, 10);
    EXPECT_EQ(origins.size(), 0u);
    EXPECT_FALSE(origins.of(Chain{1, 3}).has_value());
}

}  // namespace
