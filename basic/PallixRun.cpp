#include "basic/PallixRun.h"

#include <cstring>

#include "basic/CSVOutputFile.h"
#include "basic/CSVRowWriter.h"
#include "common/Console.h"
#include "common/Diagnostics.h"
#include "common/FailureCode.h"
#include "common/Frame.h"
#include "common/XmlDocument.h"

void PallixRun::convert() {
    XmlDocument& document = document_;
    HRESULT created = XmlDocument::create(document);
    if (created != status::kOk) {
        rememberCreationStatus(created);
        raiseFailure(1);
    }
    document.setAsync(false);
    document.setValidateOnParse(settings_.validate);
    if (!document.load(settings_.inputPath)) {
        writeErrLine("Parsing Error");
        reportParseError(document.parseError());
        raiseFailure(2);
    }
    if (settings_.validate) {
        // Loading never fails because of the schema: whatever the schema rejects,
        // while loading or as a whole, is reported as a validation error.
        ParseError error = document.validate();
        if (error.failed()) {
            writeErrLine("Validation Error");
            reportParseError(error);
            raiseFailure(4);
        }
    }

    CSVOutputFile output;
    if (!output.open(settings_.outputPath)) raiseFailure(3);
    CSVRowWriter writer(output);
    for (const XmlNode& row : document.elementsByTagName("Row")) {
        writer.writeRow(row);
        if (!output.ok()) failWriting(output);
        ++rowCount_;
    }
    if (!output.close()) failWriting(output);
}

void PallixRun::failWriting(const CSVOutputFile& output) const {
    writeErrLine("Error in writing output file " + settings_.outputPath + ": " + std::strerror(output.error()));
    raiseFailure(5);
}
