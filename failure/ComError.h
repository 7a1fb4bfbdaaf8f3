// SPDX-License-Identifier: Apache-2.0
#pragma once
// The error raised by every failing call of the XML layer, in the shape of a COM
// error: a status code plus an optional source and description. It is a Failure whose
// lines are the COM error report ("COM Error", "Code = ...", "Message = ...", and the
// source and description when there are any).
#include <cstdint>
#include <string>

#include "failure/Failure.h"

using HRESULT = std::uint32_t;

namespace status {
inline constexpr HRESULT kOk = 0x00000000;
inline constexpr HRESULT kFail = 0x80004005;            // unspecified failure
inline constexpr HRESULT kInvalidPointer = 0x80004003;  // call through a missing node
inline constexpr HRESULT kTypeMismatch = 0x80020005;    // a null value read as text
inline constexpr HRESULT kOutOfMemory = 0x8007000E;
inline constexpr HRESULT kInvalidArgument = 0x80070057;
inline constexpr HRESULT kFileNotFound = 0x80070002;
inline constexpr HRESULT kPathNotFound = 0x80070003;
inline constexpr HRESULT kAccessDenied = 0x80070005;
inline constexpr HRESULT kWriteFault = 0x8007001D;
inline constexpr HRESULT kNoUnicodeTranslation = 0x80070459;
}  // namespace status

class ComError : public Failure {
public:
    // Without error information: the report has the code and message lines only.
    explicit ComError(HRESULT code);
    ComError(HRESULT code, std::string source, std::string description);

    HRESULT code() const noexcept { return code_; }
    bool hasErrorInfo() const noexcept { return hasErrorInfo_; }
    const std::string& source() const noexcept { return source_; }
    const std::string& description() const noexcept { return description_; }

private:
    void report();

    HRESULT code_;
    bool hasErrorInfo_ = false;
    std::string source_;
    std::string description_;
};

// The source name every error of the XML layer carries.
inline constexpr const char* kXmlLayerSource = "XML DOM";

// Message text for a status code: the table's text, or the fallback forms
// "IDispatch error #n" and "Unknown error 0x..." when the table has none.
std::string statusMessage(HRESULT code);
