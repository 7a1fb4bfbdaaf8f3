// SPDX-License-Identifier: Apache-2.0
#include "xml/SchemaCompilation.h"

#include <libxml/xmlschemas.h>

#include <climits>

#include "xml/LibXml.h"
#include "xml/XmlErrors.h"

namespace xmlsupport {

std::string schemaTextFailure(std::string_view text) {
    // The library takes the size as an int, so longer text is refused before the cast.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return "The schema is too large";
    initializeLibrary();
    ErrorCollector errors;
    libxml::SchemaParserContext parser(xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size())));
    // Without a parser context the schema is null too, so both failures end in the same message
    // below.
    const libxml::Schema schema(parser ? xmlSchemaParse(parser.get()) : nullptr);
    if (schema) return {};
    return errors.any() ? errors.message() : "The schema could not be compiled";
}

}  // namespace xmlsupport
