#pragma once
// Base of the format writers: loads one record element into cells and writes it
// as one legacy record on the output stream.
#include <cstdint>
#include <cstdio>

#include "description/RecordHandler.h"

class RecordWriter : public RecordHandler {
public:
    RecordWriter(XmlDocument fileDescription, std::FILE* output);

    // Converts the current cells and writes one legacy record; 1 by default.
    [[nodiscard]] virtual std::int32_t writeRecord(XmlNode recordDescription);

protected:
    std::FILE* output_;  // not owned: opened and closed by the document loop
};
