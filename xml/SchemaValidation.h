// SPDX-License-Identifier: Apache-2.0
#pragma once
// Validation of a libxml2 document against the schema named on its root element.
// Each schema file is compiled once per process and kept for later documents.
#include <string>

#include "failure/ParseError.h"
#include "xml/SchemaLookup.h"

struct _xmlDoc;
struct _xmlNode;
struct _xmlSchema;

namespace xmlsupport {

inline constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// `docPath` names the document in the result; `lookup` is where a relative schema
// location is resolved.
ParseError validateAgainstNamedSchema(_xmlDoc* doc, const std::string& docPath, const SchemaLookup& lookup);

// The same for the document in the open file `fd`, read from its start as a stream (one
// pass for the root element's schema location, one that validates), so that a document
// of any size is validated in little memory. `url` names the document to the parser; the
// result carries the fields validateAgainstNamedSchema gives for a document without a
// path.
ParseError validateFileAgainstNamedSchema(int fd, const std::string& url, const SchemaLookup& lookup);

// The compiled schema that `root` names, for validating a document while it is read;
// null, with the failure in `failure` (naming `docPath`), when there is none or it does
// not compile. `schemaPath` receives the schema file's path.
_xmlSchema* schemaNamedBy(_xmlNode* root, const std::string& docPath, const SchemaLookup& lookup,
                          std::string& schemaPath, ParseError& failure);

// The failure a validation reports: the first error's message and line (its source text
// read from the document file), or a general reason when the schema said nothing.
ParseError validityFailure(int code, const std::string& message, long line, const std::string& docPath,
                           const std::string& schemaPath);

}  // namespace xmlsupport
