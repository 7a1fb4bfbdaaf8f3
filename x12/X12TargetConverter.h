// SPDX-License-Identifier: Apache-2.0
#pragma once
// The converter of the XML-to-X12 program: one interchange per run, one functional group
// in it, and one transaction set per input document, whose record elements become
// segments and whose group elements loops, by the grammar of the description.
#include <string>

#include "x12/X12EnvelopeWriter.h"
#include "xml_to_legacy/TargetConverter.h"

class X12TargetConverter : public TargetConverter {
public:
    // Loads the description, reads its delimiters and loads the control file; a failure
    // is thrown.
    X12TargetConverter(const std::string& descriptionPath, ByteSink& output);
    // A worker's converter writes transaction sets only: no envelope, no control file.
    std::unique_ptr<TargetConverter> forWorker(ByteSink& output) const override;
    void resumeAfter(long documents) override { writer_.resumeAfter(documents); }

    // The root element check, then ST, the document's segments (its children matched by
    // name against the grammar, forward only, the first one too), and SE.
    void walkDocument(XmlElementCursor& document) override;
    void startOutput() override { writer_.startInterchange(); }
    void finishOutput() override { writer_.finishInterchange(); }
    // The interchange is put in place only once its control numbers are recorded.
    ByteSink::Placement outputPlacement() const noexcept override { return ByteSink::Placement::OnClose; }

protected:
    RecordWriter& recordWriter() noexcept override { return writer_; }

private:
    X12TargetConverter(const std::string& descriptionPath, ByteSink& output, X12EnvelopeWriter::Envelope envelope);

    X12EnvelopeWriter writer_;
};
