// SPDX-License-Identifier: Apache-2.0
#include "failure/ComError.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

// An empty result means that the table has no entry, and statusMessage relies on this to choose a
// fallback. Each entry therefore needs a text that is not empty.
std::string tableText(HRESULT code) {
    static constexpr std::array<std::pair<HRESULT, const char*>, 10> table{{
        {status::kFail, "Unspecified error"},
        {status::kInvalidPointer, "Invalid pointer"},
        {status::kTypeMismatch, "Type mismatch."},
        {status::kOutOfMemory, "Not enough memory resources are available to complete this operation."},
        {status::kInvalidArgument, "The parameter is incorrect."},
        {status::kFileNotFound, "The system cannot find the file specified."},
        {status::kPathNotFound, "The system cannot find the path specified."},
        {status::kAccessDenied, "Access is denied."},
        {status::kWriteFault, "The system cannot write to the specified device."},
        {status::kNoUnicodeTranslation,
         "No mapping for the Unicode character exists in the target multi-byte code page."},
    }};
    for (const auto& [c, text] : table)
        if (c == code) return text;
    return {};
}

}  // namespace

std::string statusMessage(HRESULT code) {
    std::string text = tableText(code);
    if (!text.empty()) return text;
    char buffer[64];
    // The number is the distance from 0x80040200, so 0x80040201 gives "IDispatch error #1". The
    // base value itself takes the other branch.
    if (code >= 0x80040200u && code <= 0x8004FFFFu && code != 0x80040200u)
        std::snprintf(buffer, sizeof buffer, "IDispatch error #%d", static_cast<int>(code - 0x80040200u));
    else
        std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return buffer;
}

// The report is built during construction, so the lines are in the Failure before the error can be
// thrown.
ComError::ComError(HRESULT code) : code_(code) { report(); }

// hasErrorInfo() is true here even if both strings are empty; report() then leaves out their
// lines.
ComError::ComError(HRESULT code, std::string source, std::string description)
    : code_(code), hasErrorInfo_(true), source_(std::move(source)), description_(std::move(description)) {
    report();
}

void ComError::report() {
    char hex[16];
    // Unlike the fallback message, the code is always eight lower-case digits: kWriteFault gives
    // 8007001d.
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(code_));
    err("COM Error");
    err(std::string("Code = ") + hex);
    err("Message = " + statusMessage(code_));
    if (hasErrorInfo_) {
        if (!source_.empty()) err("Source = " + source_);
        if (!description_.empty()) err("Description = " + description_);
    }
}
