/*
 * Turns a data type code into a newly made cell that the caller owns, through a chain of exact
 * comparisons and two prefix tests.
 */
#include "description/CellFactory.h"

#include "description/AlphanumericCell.h"
#include "description/DateMMDDYYYYCell.h"
#include "description/DateYYYYMMDDCell.h"
#include "description/DecimalCell.h"
#include "description/NumericCell.h"
#include "description/X12DateCell.h"
#include "description/X12DecimalCell.h"
#include "description/X12NumericCell.h"
#include "description/X12TimeCell.h"

std::unique_ptr<DataCell> makeDataCell(std::string_view dataType, std::int32_t fieldNumber,
                                       XmlNode fieldDescription) {
    // Three codes share one class, so the cell's type does not tell which of them was given.
    if (dataType == "AN" || dataType == "X12-AN" || dataType == "X12-ID")
        return std::make_unique<AlphanumericCell>(fieldNumber, fieldDescription);
    // N0 and N2 both end here; the suffix is not checked. X12-N2 begins with X and so goes on to
    // the next test.
    if (dataType.starts_with("N")) return std::make_unique<NumericCell>(fieldNumber, fieldDescription);
    if (dataType.starts_with("X12-N")) return std::make_unique<X12NumericCell>(fieldNumber, fieldDescription);
    if (dataType == "R") return std::make_unique<DecimalCell>(fieldNumber, fieldDescription);
    if (dataType == "X12-R") return std::make_unique<X12DecimalCell>(fieldNumber, fieldDescription);
    if (dataType == "DYYYYMMDD") return std::make_unique<DateYYYYMMDDCell>(fieldNumber, fieldDescription);
    if (dataType == "X12-DT") return std::make_unique<X12DateCell>(fieldNumber, fieldDescription);
    if (dataType == "DMMsDDsYYYY") return std::make_unique<DateMMDDYYYYCell>(fieldNumber, fieldDescription);
    if (dataType == "X12-TM") return std::make_unique<X12TimeCell>(fieldNumber, fieldDescription);
    // An unknown code is not reported here, so callers have to test for null before using the
    // cell.
    return nullptr;
}
