#pragma once
// Validation of a libxml2 document against the schema named on its root element.
// Each schema file is compiled once per process and kept for later documents.
#include <string>

#include "common/ParseError.h"

struct _xmlDoc;

namespace xmlsupport {

inline constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// `docPath` names the document in the result; `baseDir` is where a relative schema
// location is resolved.
ParseError validateAgainstNamedSchema(_xmlDoc* doc, const std::string& docPath, const std::string& baseDir);

}  // namespace xmlsupport
