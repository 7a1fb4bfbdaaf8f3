// SPDX-License-Identifier: Apache-2.0
#pragma once
// The functional acknowledgment of one group, as an XML document in the 997's own
// naming (one element per segment, one child per element): TS997 with AK1 (the group's
// GS01 and GS06) and AK9 (accepted, the sets GE01 states, the sets received and
// accepted).
#include <cstdint>
#include <string>
#include <string_view>

#include "common/OutputDocument.h"

class X12GroupAcknowledgment {
public:
    X12GroupAcknowledgment(std::string_view gs01, std::string_view gs06);

    // The group's trailer: GE01 as the sender stated it, and the transaction sets met.
    void setTrailer(std::string_view ge01, std::uint64_t transactionSets);
    // The declaration and the TS997 element.
    void write(OutputDocument& document) const;

private:
    std::string gs01_;
    std::string gs06_;
    std::string ge01_;
    std::uint64_t transactionSets_ = 0;
};
