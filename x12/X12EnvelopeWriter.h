// SPDX-License-Identifier: Apache-2.0
#pragma once
// The segment writer that also writes the envelope of the one interchange of a run: ISA
// and GS before the first transaction set, ST and SE around each, GE and IEA after the
// last; the control numbers come from the EDI control file, which is saved once the
// interchange is complete. The fixed values come from the ISAInformation, GSInformation
// and STInformation settings of the description; one date and time serve the whole run.
#include <cstdint>
#include <string>

#include "x12/EdiControlFile.h"
#include "x12/IsaFormat.h"
#include "x12/X12RecordWriter.h"

class X12EnvelopeWriter : public X12RecordWriter {
public:
    // Whether this writer writes the interchange's envelope, or only transaction sets
    // whose envelope another one writes (a worker thread's).
    enum class Envelope { Written, Elsewhere };

    // Reads the delimiters, then loads (and locks) the control file when the envelope is
    // written here.
    X12EnvelopeWriter(const DescriptionTree& description, ByteSink& output, Envelope envelope = Envelope::Written);

    // The next transaction set is number `transactionSets` + 1: those before it were
    // written by another writer.
    void resumeAfter(std::int64_t transactionSets) noexcept { transactionSetCount_ = transactionSets; }

    // ISA, then GS. Fails for a value longer than its ISA positions or holding a
    // delimiter, or a control number beyond nine digits.
    void startInterchange();
    void writeTransactionSetHeader();
    void writeTransactionSetTrailer();
    // GE, then IEA; once the output holds them (on the disk, for a file) the control file
    // is saved. When that fails, an output placed on close is discarded, and any other is
    // said to hold numbers that were not recorded.
    void finishInterchange();

private:
    // The fixed values of the ISA from the settings, checked and padded to their widths.
    void takeHeaderSettings(std::string (&values)[isa_format::kElements]) const;
    // The date and time of the run.
    void stampRun();
    void writeInterchangeHeader(std::string (&values)[isa_format::kElements], std::int64_t interchangeNumber);
    // The one GS, with the group's control number.
    void writeGroupHeader();
    // The value of the first `name` below the first `information` element.
    std::string_view setting(const char* information, const char* name) const;
    const DescriptionElement* optionalSetting(const char* information, const char* name) const;

    const DescriptionTree& description_;
    EdiControlFile controlFile_;
    std::string interchangeNumber_;  // ISA13 as written
    std::string groupNumber_;        // GS06 as written
    std::string transactionSetNumber_;
    std::int64_t groupCount_ = 0;
    std::int64_t transactionSetCount_ = 0;
    char date_[9] = {};  // CCYYMMDD
    char time_[5] = {};  // HHMM
};
