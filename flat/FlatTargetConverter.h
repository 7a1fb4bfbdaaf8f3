// SPDX-License-Identifier: Apache-2.0
#pragma once
// The converter of the XML-to-flat-file program: every input document is one group
// described by the Grammar element, written record by record by the flat writer.
#include <string>

#include "flat/FlatRecordWriter.h"
#include "xml_to_legacy/TargetConverter.h"

class FlatTargetConverter : public TargetConverter {
public:
    // Loads the description and creates the flat writer on `output`; a failure is thrown.
    FlatTargetConverter(const std::string& descriptionPath, ByteSink& output);

    // Documents are converted by the grammar-directed walk of the base.
    std::unique_ptr<TargetConverter> forWorker(ByteSink& output) const override;

protected:
    RecordWriter& recordWriter() noexcept override { return writer_; }

private:
    FlatRecordWriter writer_;
};
