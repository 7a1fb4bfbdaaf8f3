// SPDX-License-Identifier: Apache-2.0
#include "xml/SchemaPattern.h"

#include <libxml/xmlregexp.h>

#include <stdexcept>

// Compiles the pattern at construction and tests values against that compiled form, freed with the
// object.
void SchemaPattern::Free::operator()(_xmlRegexp* regexp) const noexcept { xmlRegFreeRegexp(regexp); }

SchemaPattern::SchemaPattern(const std::string& expression)
    : regexp_(xmlRegexpCompile(reinterpret_cast<const xmlChar*>(expression.c_str()))) {
    if (!regexp_) throw std::logic_error("pattern does not compile: " + expression);
}

SchemaPattern::~SchemaPattern() = default;

bool SchemaPattern::matches(std::string_view utf8) const {
    // The library reads up to a terminating NUL, which a view may lack.
    const std::string text(utf8);
    // A negative result, meaning an error, also counts as no match.
    return xmlRegexpExec(regexp_.get(), reinterpret_cast<const xmlChar*>(text.c_str())) == 1;
}
