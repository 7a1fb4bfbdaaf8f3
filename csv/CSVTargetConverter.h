// SPDX-License-Identifier: Apache-2.0
#pragma once
// Sember's converter: every row element of a document becomes one CSV line.
#include <string>

#include "csv/CSVRecordWriter.h"
#include "xml_to_legacy/TargetConverter.h"

class CSVTargetConverter : public TargetConverter {
public:
    // Loads the description and reads the CSV settings; a failure is thrown.
    CSVTargetConverter(const std::string& descriptionPath, ByteSink& output);

    // The root element check, then one line per row element of the root.
    void walkDocument(XmlElementCursor& document) override;
    // The header line, when the description asks for one: before the first row of the
    // file, so a run without documents writes it too.
    void startOutput() override;
    std::unique_ptr<TargetConverter> forWorker(ByteSink& output) const override;

protected:
    RecordWriter& recordWriter() noexcept override { return writer_; }

private:
    const DescriptionElement& rowDescription() const;

    CSVRecordWriter writer_;
};
