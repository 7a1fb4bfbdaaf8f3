// SPDX-License-Identifier: Apache-2.0
#pragma once
// The transaction sets of X12 interchanges, sorted by the kind Vastrin looks a
// description up by (GS02, GS01, ST01 and GS08), read with Vastrin's own segment reader:
// the delimiters of each interchange header, line ends after terminators passed over,
// any number of interchanges per file, ISB, ISE and TA1 before the first group.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "describe/SegmentProfile.h"

// What Ostrel needs to write an interchange like the first one that holds a kind.
struct X12Envelope {
    char elementSeparator = 0;
    char componentSeparator = 0;
    char segmentTerminator = 0;
    char repetitionSeparator = 0;     // 0 when the interchange has none (ISA11 is U)
    std::array<std::string, 16> isa;  // ISA01 to ISA16 (index 0 is ISA01)
    std::array<std::string, 8> gs;    // GS01 to GS08
    std::string st01;
    std::string st03;
};

// What the samples hold of one kind: the tags of each transaction set's segments
// between ST and SE, and the values of every tag's segments (not the segments
// themselves, so that samples of any size take little memory).
struct X12Kind {
    std::string name;  // GS02-GS01-ST01-GS08, the description's file name without ".xml"
    X12Envelope envelope;
    std::vector<std::vector<std::string>> sets;
    std::map<std::string, SegmentProfile> profiles;
    std::vector<std::string> files;  // the files that hold it
};

class X12Sample {
public:
    X12Sample() = default;
    X12Sample(const X12Sample&) = delete;
    X12Sample& operator=(const X12Sample&) = delete;

    // Reads every interchange of the file; fails as Vastrin fails on a file it cannot
    // read as interchanges, with the location of the segment.
    void read(const std::string& path);

    const std::vector<X12Kind>& kinds() const noexcept { return kinds_; }

private:
    CellRoundTrips cells_;
    std::vector<X12Kind> kinds_;
};
