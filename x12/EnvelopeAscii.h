// SPDX-License-Identifier: Apache-2.0
#pragma once
// The envelope of an interchange (ISA, GS, ST, SE, GE, IEA and the acknowledgments made
// from them) is ASCII, whatever the encoding of the transaction sets inside it.
#include <string_view>

// Fails with "Error - Value of <name> is not ASCII, ..." for a value with a byte above it.
void checkEnvelopeAscii(std::string_view value, std::string_view name);
// Whether checkEnvelopeAscii takes `value`.
bool isEnvelopeAscii(std::string_view value) noexcept;
