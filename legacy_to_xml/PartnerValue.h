// SPDX-License-Identifier: Apache-2.0
#pragma once
// Partner values come from the data and name directories below the output directory.
// A value is usable only when it names exactly one entry of that directory: no
// separator of either kind, no NUL or other control character, and neither "." nor "..".
#include <string>
#include <string_view>

[[nodiscard]] bool isSafePartnerValue(std::string_view value) noexcept;

// The one-line message for a value that fails isSafePartnerValue (control bytes are
// shown as \xNN so that the message stays one line).
std::string unsafePartnerValueMessage(std::string_view value);

// Fails with that message.
[[noreturn]] void failUnsafePartnerValue(std::string_view value);
