#pragma once
// Picks the cell class for a field description's DataType code.
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/XmlNode.h"
#include "description/DataCell.h"

// The cell class that `dataType` selects, constructed with the field number and the
// field description; null when no class matches. Codes compare exactly and
// case-sensitively, except that any code starting with "N" selects NumericCell and
// any code starting with "X12-N" selects X12NumericCell (the rest being the implied
// decimal places).
std::unique_ptr<DataCell> makeDataCell(std::string_view dataType, std::int32_t fieldNumber,
                                       XmlNode fieldDescription);
