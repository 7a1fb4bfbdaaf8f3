// SPDX-License-Identifier: Apache-2.0
#include "x12/X12GroupAcknowledgment.h"

X12GroupAcknowledgment::X12GroupAcknowledgment(std::string_view gs01, std::string_view gs06)
    : gs01_(gs01), gs06_(gs06) {}

void X12GroupAcknowledgment::setTrailer(std::string_view ge01, std::uint64_t transactionSets) {
    ge01_.assign(ge01);
    transactionSets_ = transactionSets;
}

void X12GroupAcknowledgment::write(OutputDocument& document) const {
    document.appendDeclaration();
    const OutputDocument::NodeId root = document.appendElement(OutputDocument::kDocumentNode, "TS997");
    const auto add = [&](OutputDocument::NodeId parent, std::string_view name, std::string_view value) {
        document.appendLocalText(document.appendElement(parent, name), value);
    };
    const std::string count = std::to_string(transactionSets_);
    const OutputDocument::NodeId ak1 = document.appendElement(root, "AK1");
    add(ak1, "AK101", gs01_);
    add(ak1, "AK102", gs06_);
    const OutputDocument::NodeId ak9 = document.appendElement(root, "AK9");
    add(ak9, "AK901", "A");
    add(ak9, "AK902", ge01_);
    add(ak9, "AK903", count);
    add(ak9, "AK904", count);
}
