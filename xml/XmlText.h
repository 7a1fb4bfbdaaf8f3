// SPDX-License-Identifier: Apache-2.0
#pragma once
// What XML can carry, for everything the XML layer writes (the streamed output documents
// and the nodes added to a loaded document): one rule for names and one for text.
#include <cstddef>
#include <string>
#include <string_view>

namespace xmltext {

// An element or attribute name: a letter, '_' or a non-ASCII character first, then those,
// digits, '-', '.' and ':', all of it valid UTF-8.
bool isName(std::string_view name);

// Where the first character XML 1.0 cannot carry at all, even as a reference, begins: C0
// controls other than tab, line feed and carriage return, and U+FFFE/U+FFFF; npos when
// there is none.
std::size_t firstForbiddenCharacter(std::string_view utf8);

// Text an element or an attribute can hold: valid UTF-8 without a forbidden character.
bool isText(std::string_view utf8);

// The letters of XML 1.0's names as its first editions list them (BaseChar and
// Ideographic), and the other characters a name may hold after its first (Digit,
// CombiningChar and Extender): a narrower set than isName allows, which every parser and
// schema validator takes, for names made from free text.
bool isLetter(unsigned codePoint);
bool isNameFollower(unsigned codePoint);

// Appends `text` with the characters that markup would read escaped; in an attribute
// value the quote and the white space a parser would normalise too. A carriage return is
// always kept as a reference: a parser would turn a literal one into a line feed.
void appendEscaped(std::string& target, std::string_view text, bool inAttribute);
// `text` escaped so, for an attribute value between double quotes.
std::string attributeValue(std::string_view text);

}  // namespace xmltext
