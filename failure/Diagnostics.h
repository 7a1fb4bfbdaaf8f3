// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts of the reports every part of the system uses. They go into a Failure,
// which the frame prints on standard error.
#include <string>
#include <string_view>

#include "failure/Failure.h"
#include "failure/ParseError.h"

// The parse-error report: an empty line, "Reason : " and the reason, "Source Text : "
// and the source text, "File URL : " and the URL (each pair only when it has a text),
// the three position lines, and an empty line.
void addParseErrorReport(Failure& failure, const ParseError& error);

// "Error - Buffer overflow in " followed by the qualified name of the operation.
std::string bufferOverflowMessage(std::string_view qualifiedName);
[[noreturn]] void failBufferOverflow(std::string_view qualifiedName);

// "Error - The document <path> changed while it was read": a document read in more than
// one pass found another file, or the file in another state, in a later pass, so what
// one pass checked is not what another converted.
std::string changedDocumentMessage(std::string_view path);
