// SPDX-License-Identifier: Apache-2.0
#pragma once
// The parser options of every input document, loaded, checked or streamed.
#include <libxml/parser.h>

namespace xmlsupport {

// No network, no DTD loading, no entity substitution from outside; line numbers past
// 65535 kept for messages. libxml2's limits stay in force (see Limits.h): lifting them
// would let one text, comment or attribute value grow without end, and make each one
// past 10 MB cost the square of its size. Short texts are kept inside their node (one
// allocation less per text node); that is safe because a tree read from a document is
// only read, never changed.
inline constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOXINCNODE | XML_PARSE_COMPACT;

}  // namespace xmlsupport
