#pragma once
// The error raised by every failing call of the XML layer, in the shape the
// frames report it: a status code plus optional source and description.
#include <cstdint>
#include <string>

using HRESULT = std::uint32_t;

namespace status {
inline constexpr HRESULT kOk = 0x00000000;
inline constexpr HRESULT kFail = 0x80004005;           // unspecified failure
inline constexpr HRESULT kInvalidPointer = 0x80004003; // call through a missing node
inline constexpr HRESULT kTypeMismatch = 0x80020005;   // a null value read as text
inline constexpr HRESULT kOutOfMemory = 0x8007000E;
inline constexpr HRESULT kInvalidArgument = 0x80070057;
inline constexpr HRESULT kFileNotFound = 0x80070002;
inline constexpr HRESULT kPathNotFound = 0x80070003;
inline constexpr HRESULT kAccessDenied = 0x80070005;
inline constexpr HRESULT kWriteFault = 0x8007001D;
inline constexpr HRESULT kNoUnicodeTranslation = 0x80070459;
}  // namespace status

// Not derived from std::exception on purpose: only the frames catch it.
class ComError {
public:
    explicit ComError(HRESULT code) : code_(code) {}
    ComError(HRESULT code, std::string source, std::string description)
        : code_(code), hasErrorInfo_(true), source_(std::move(source)), description_(std::move(description)) {}

    HRESULT code() const noexcept { return code_; }
    bool hasErrorInfo() const noexcept { return hasErrorInfo_; }
    const std::string& source() const noexcept { return source_; }
    const std::string& description() const noexcept { return description_; }

private:
    HRESULT code_;
    bool hasErrorInfo_ = false;
    std::string source_;
    std::string description_;
};

// The source name every error of the XML layer carries.
inline constexpr const char* kXmlLayerSource = "XML DOM";

// Message text for a status code; empty when the table has none.
std::string statusMessageText(HRESULT code);
