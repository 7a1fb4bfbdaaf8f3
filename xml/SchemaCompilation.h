// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether an XML Schema held in memory compiles as the validator compiles the schemas
// that documents name: for checking a schema that was written, without a file.
#include <string>
#include <string_view>

namespace xmlsupport {

// Empty when the schema `text` compiles (its content models deterministic, its patterns
// and types sound); otherwise the library's first message, or a general reason.
std::string schemaTextFailure(std::string_view text);

}  // namespace xmlsupport
