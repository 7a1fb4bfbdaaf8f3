// SPDX-License-Identifier: Apache-2.0
#include "xml_to_legacy/DocumentPasses.h"

#include <cstring>
#include <exception>
#include <utility>

#include "failure/Diagnostics.h"
#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "text/PrintableText.h"

namespace {

[[noreturn]] void failLoading(const char* heading, const ParseError& error, const std::string& path, int code) {
    Failure failure(heading, code);
    addParseErrorReport(failure, error);
    failure.locate(locationIn(path, error.line));
    throw failure;
}

}  // namespace

DocumentPasses::DocumentPasses(ByteSink& output, std::string outputPath, bool validate, std::string schemaFallbackDir,
                               Reporter& reporter)
    : output_(output),
      outputPath_(std::move(outputPath)),
      reporter_(reporter),
      validate_(validate),
      schemaFallbackDir_(std::move(schemaFallbackDir)),
      checkFirst_(!output.canCutBack()),
      firstPass_(checkFirst_ || validate) {}

// The checks a document must pass before anything of it may stay in the output.
void DocumentPasses::checkWhole(bool validate) {
    if (!check_.check(path_, validate, schemaFallbackDir_))
        failLoading("Parsing Error", check_.parseError(), path_, failure_code::kInputNotParsed);
    if (validate && check_.validationError().failed())
        failLoading("Validation Error", check_.validationError(), path_, failure_code::kInputNotValid);
}

void DocumentPasses::check(const std::string& path) {
    path_ = path;
    schema_ = nullptr;
    if (checkFirst_) {
        checkWhole(validate_);
        return;
    }
    if (!validate_) return;
    schema_ = check_.namedSchema(path, schemaFallbackDir_);
    if (schema_ != nullptr) return;
    // A document without a schema to be validated against fails, with what the check
    // reports (not being well formed before not being valid). One that passes now named
    // a schema after all: it changed meanwhile.
    checkWhole(true);
    failChanged();
}

bool DocumentPasses::sameAsChecked() const noexcept {
    return !firstPass_ || check_.version().sameAs(reader_.version());
}

void DocumentPasses::failChanged() {
    reader_.close();
    throw Failure(changedDocumentMessage(path_), failure_code::kDocumentFailed);
}

void DocumentPasses::failFaulty(bool wellFormed) {
    checkWhole(validate_);
    // The check found nothing wrong: the converting pass's own report, or, where that
    // pass found the document not valid, the file is not the one it read.
    if (!wellFormed) failLoading("Parsing Error", reader_.failure(), path_, failure_code::kInputNotParsed);
    failChanged();
}

void DocumentPasses::cutBack(std::uint64_t position) {
    if (const IoResult<> cut = output_.cutBack(position); !cut)
        throw Failure(
            "Error - Failure in writing output file " + outputPath_ + ": " + std::strerror(cut.error().number),
            failure_code::kDocumentFailed);
}

void DocumentPasses::convert(TargetConverter& converter) {
    if (!reader_.open(path_, schema_)) {
        if (reader_.changed()) failChanged();
        failFaulty(false);
    }
    if (!sameAsChecked()) failChanged();

    const std::uint64_t start = output_.position();
    std::exception_ptr conversionFailure;
    try {
        converter.convertDocument(reader_);
    } catch (Failure& failure) {
        failure.withCode(failure_code::kDocumentFailed);
        conversionFailure = std::current_exception();
    }
    // A failure of the conversion counts only once the whole document is known well
    // formed (and valid), as if it had been loaded first: where no check came first, the
    // rest of the document is read to learn it; a signal ends the run at once.
    const bool wellFormed = conversionFailure == nullptr
                                ? reader_.readToEnd()
                                : !reader_.failed() && (checkFirst_ || interruption() != 0 || reader_.readToEnd());
    const bool valid = !reader_.rejected();
    const bool same = sameAsChecked();
    if (!wellFormed || !valid || !same) {
        reader_.close();
        if (!checkFirst_) cutBack(start);
        if (!same) failChanged();
        failFaulty(wellFormed);
    }
    reader_.close();
    reporter_.outLine(printableLine(path_));
    if (conversionFailure != nullptr) std::rethrow_exception(conversionFailure);
}
