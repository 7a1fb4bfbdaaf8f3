// SPDX-License-Identifier: Apache-2.0
// The X12 envelope reader on arbitrary input: the interchange header read (a byte-order
// mark passed over), then every segment split by the control segment operation its tag
// names, as a run of the converter would; after each, the stored values hold no
// delimiter and fit their slots.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "failure/Failure.h"
#include "io/ByteSource.h"
#include "x12/X12EnvelopeReader.h"

namespace {

constexpr int kMaxSegments = 64;

struct Kind {
    const char* tag;
    ControlSegment segment;
    std::size_t slots;
    void (X12EnvelopeReader::*parse)();
};

const Kind kKinds[] = {
    {"IEA", ControlSegment::IEA, 2, &X12EnvelopeReader::parseInterchangeTrailer},
    {"GS", ControlSegment::GS, 8, &X12EnvelopeReader::parseGroupHeader},
    {"GE", ControlSegment::GE, 2, &X12EnvelopeReader::parseGroupTrailer},
    {"ST", ControlSegment::ST, 3, &X12EnvelopeReader::parseTransactionSetHeader},
    {"SE", ControlSegment::SE, 2, &X12EnvelopeReader::parseTransactionSetTrailer},
};

void checkValues(const X12EnvelopeReader& reader, ControlSegment segment, std::size_t slots) {
    for (std::size_t position = 1; position <= slots; ++position) {
        const std::string_view value = reader.value(segment, position);
        FUZZ_CHECK(value.size() <= X12EnvelopeReader::kMaxControlValue);
        FUZZ_CHECK(value.find(reader.elementSeparator()) == std::string_view::npos);
    }
    FUZZ_CHECK(reader.value(segment, slots + 1).empty());
    FUZZ_CHECK(reader.value(segment, 0).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    X12EnvelopeReader reader;
    reader.useInput(ByteSource::fromMemory(std::string(reinterpret_cast<const char*>(data), size), 11), "input.x12");
    try {
        const std::int32_t status = reader.readInterchangeHeader();
        if (status != 0) {
            FUZZ_CHECK(status == RecordReader::kEndOfInput);
            FUZZ_CHECK(reader.headerLength() < X12EnvelopeReader::kHeaderLength);
            return 0;
        }
    } catch (const Failure& failure) {
        FUZZ_CHECK(!failure.lines().empty());
        return 0;
    }
    // A header that was taken has three different delimiters.
    FUZZ_CHECK(reader.elementSeparator() != reader.componentSeparator());
    FUZZ_CHECK(reader.elementSeparator() != reader.segmentTerminator());
    FUZZ_CHECK(reader.componentSeparator() != reader.segmentTerminator());
    checkValues(reader, ControlSegment::ISA, 16);
    // The fixed layout leaves ISA16 the component separator and the terminator.
    FUZZ_CHECK(reader.value(ControlSegment::ISA, 16).size() == 2);

    for (int count = 0; count < kMaxSegments; ++count) {
        const std::int32_t status = reader.readRecord();
        if (status < 0) break;
        for (const Kind& kind : kKinds) {
            const std::string prefix = std::string(kind.tag) + reader.elementSeparator();
            if (reader.segmentText().substr(0, prefix.size()) != prefix) continue;
            try {
                (reader.*kind.parse)();
            } catch (const Failure& failure) {
                FUZZ_CHECK(!failure.lines().empty());
            }
            checkValues(reader, kind.segment, kind.slots);
        }
    }
    return 0;
}
