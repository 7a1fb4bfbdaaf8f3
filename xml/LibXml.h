// SPDX-License-Identifier: Apache-2.0
#pragma once
// Owning pointers for the libxml2 objects the XML layer holds: each is freed by the
// library's own function when its owner goes.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace libxml {

struct Free {
    void operator()(xmlDoc* p) const noexcept { xmlFreeDoc(p); }
    void operator()(xmlParserCtxt* p) const noexcept { xmlFreeParserCtxt(p); }
    void operator()(xmlSchema* p) const noexcept { xmlSchemaFree(p); }
    void operator()(xmlSchemaParserCtxt* p) const noexcept { xmlSchemaFreeParserCtxt(p); }
    void operator()(xmlSchemaValidCtxt* p) const noexcept { xmlSchemaFreeValidCtxt(p); }
    void operator()(xmlChar* p) const noexcept { xmlFree(p); }
    void operator()(xmlTextReader* p) const noexcept { xmlFreeTextReader(p); }
};

using Document = std::unique_ptr<xmlDoc, Free>;
using ParserContext = std::unique_ptr<xmlParserCtxt, Free>;
using Schema = std::unique_ptr<xmlSchema, Free>;
using SchemaParserContext = std::unique_ptr<xmlSchemaParserCtxt, Free>;
using SchemaValidContext = std::unique_ptr<xmlSchemaValidCtxt, Free>;
using Chars = std::unique_ptr<xmlChar, Free>;
using TextReader = std::unique_ptr<xmlTextReader, Free>;

}  // namespace libxml
