// SPDX-License-Identifier: Apache-2.0
#pragma once
// The parser options of every input document, loaded, checked or streamed.
#include <libxml/parser.h>

namespace xmlsupport {

// No network, no DTD loading, no entity substitution from outside; line numbers past
// 65535 kept for messages. Texts of any length (entity declarations being refused where
// a document is read, so no text can be made to grow while parsing, and the libxml2
// limits that would guard against that, which also cap every text at 10 MB, can be
// lifted). Short texts are kept inside their node (one allocation less per text node);
// that is safe because a tree read from a document is only read, never changed.
inline constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOXINCNODE | XML_PARSE_COMPACT | XML_PARSE_HUGE;

}  // namespace xmlsupport
