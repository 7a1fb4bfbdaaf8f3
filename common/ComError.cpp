/*
 * Finds the fixed message for a status code by scanning a small constant table. A code without an
 * entry, kOk among them, gives an empty string, which messageFor in Diagnostics takes as the sign
 * to build a text from the number.
 */
#include "common/ComError.h"

#include <array>
#include <utility>

std::string statusMessageText(HRESULT code) {
    // Keep the size equal to the number of entries: a spare slot would pair code 0 with a null
    // text pointer.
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
