// SPDX-License-Identifier: Apache-2.0
#pragma once
// The passes of the document loop over one input document. Documents are read as streams
// and converted as they are read, yet nothing of a document that is not well formed (or,
// with "-v", not valid) may stay in the output, and what is converted must be what was
// checked:
//
// - where the output can be cut back (a regular file), the converting pass checks the
//   document itself (with "-v" validating it as it reads), and what it wrote is cut off
//   when the document turns out faulty; with "-v" only the document's start is read
//   first, for the schema its root element names;
// - where it cannot (a pipe, a device), a pass of its own checks the whole document
//   before it is converted.
//
// Where a first pass was made, the converting pass compares the file it reads (identity,
// size, modification time) with the one the first pass read, when it opens it and once it
// has read it, and fails the document when they differ.
#include <cstdint>
#include <string>

#include "failure/ConsoleReporter.h"
#include "io/ByteSink.h"
#include "xml/XmlDocumentCheck.h"
#include "xml/XmlStreamReader.h"
#include "xml_to_legacy/TargetConverter.h"

struct _xmlSchema;

class DocumentPasses {
public:
    // `output` is the run's output, written by the converter; `outputPath` names it in
    // messages; the path of each document converted is reported to `reporter`. A relative
    // schema location that names no file from a document's directory is looked up in
    // `schemaFallbackDir` next, when it is given.
    DocumentPasses(ByteSink& output, std::string outputPath, bool validate, std::string schemaFallbackDir = {},
                   Reporter& reporter = ConsoleReporter::standard());

    // Whether each document is read whole by a checking pass before it is converted.
    bool checksFirst() const noexcept { return checkFirst_; }

    // The pass before the conversion of the document at `path`, where one is made (see
    // above). Throws the document's parse or validation failure (codes 2 and 3).
    void check(const std::string& path);
    // The converting pass over the document given to check. Prints its path once it is
    // known well formed (and valid), or when its conversion failed. Throws the document's
    // failure: its parse or validation report, which a document that is not well formed
    // or not valid gives even when a record of it failed first (codes 2 and 3); a failed
    // conversion (5); a document that is not the file the first pass read (5).
    void convert(TargetConverter& converter);

private:
    // Fails the document after its converting pass met a fault, with the report the
    // checking pass gives (which parses as a load does).
    [[noreturn]] void failFaulty(bool wellFormed);
    [[noreturn]] void failChanged();
    // The whole check of the document, failing it with its parse or validation report.
    void checkWhole(bool validate);
    // Whether the file open is still the one the first pass read.
    bool sameAsChecked() const noexcept;
    void cutBack(std::uint64_t position);

    ByteSink& output_;
    std::string outputPath_;
    Reporter& reporter_;
    bool validate_;
    std::string schemaFallbackDir_;
    bool checkFirst_;
    // A first pass is made: the whole check, or the reading of the schema's name.
    bool firstPass_;
    std::string path_;
    _xmlSchema* schema_ = nullptr;
    XmlDocumentCheck check_;
    XmlStreamReader reader_;
};
