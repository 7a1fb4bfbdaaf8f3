// SPDX-License-Identifier: Apache-2.0
#pragma once
// One field's cell, tried on sample values: whether a legacy value converts to XML and
// back to the same bytes, as the programs convert it (the conversions of the cells
// themselves, not a copy of their rules).
#include <optional>
#include <string>
#include <string_view>

#include "descriptions/CellFactory.h"
#include "descriptions/DescriptionTree.h"
#include "xml/XmlDocument.h"

class CellRoundTrip {
public:
    // A field description of `dataType` with the further attributes `attributes` (XML
    // attribute text, e.g. MinLength="1" MaxLength="8"). With `fitsField` the way back
    // also applies the field's length rules, as the X12 and flat writers do.
    CellRoundTrip(std::string_view dataType, const std::string& attributes, bool fitsField);
    CellRoundTrip(const CellRoundTrip&) = delete;
    CellRoundTrip& operator=(const CellRoundTrip&) = delete;

    // The XML text (UTF-8) the cell writes for the legacy bytes `legacy`, when those
    // convert and come back unchanged; nothing otherwise.
    std::optional<std::string> xmlFor(std::string_view legacy);

private:
    XmlDocument document_;
    std::optional<DescriptionTree> tree_;
    const DescriptionElement* field_ = nullptr;
    bool fitsField_;
    CellSlot slot_;
};
