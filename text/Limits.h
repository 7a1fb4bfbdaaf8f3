// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fixed sizes that the programs' texts and buffers are held in. Code and messages
// both take them from here.
#include <cstddef>
#include <cstdint>

namespace limits {

// A directory argument is held with a separator appended in 128 bytes (the terminating
// zero included): 126 characters at most.
inline constexpr std::size_t kDirectoryArgument = 126;
// Paths, element names and the root element name: 127 characters at most.
inline constexpr std::size_t kPath = 127;
inline constexpr std::size_t kName = 127;
// Texts held in 1024-byte fields with their terminating zero: tags, partner values,
// schema locations, element texts.
inline constexpr std::size_t kText = 1023;
inline constexpr std::size_t kTextField = kText + 1;
// Numeric attribute texts (lengths, field numbers) hold at most this many characters.
inline constexpr std::size_t kNumberText = 15;
// Bytes of one field value (a cell's content).
inline constexpr std::int32_t kCellCapacity = 1024;
// Bytes of the legacy record buffer; a terminated record holds one byte less besides
// its terminator.
inline constexpr std::int32_t kRecordBuffer = 16584;
// Bytes of the longest character of a legacy encoding (UTF-8): a width counted in
// characters takes at most this many bytes per character.
inline constexpr std::size_t kMaxCharacterBytes = 4;
// Cells of one record.
inline constexpr std::int32_t kCellsPerRecord = 100;
// Columns of one CSV line written from a Row/Column document: the widest sheet a
// spreadsheet holds.
inline constexpr long kSpreadsheetColumns = 16384;
// GroupDescription elements inside one another: the group walks of both directions
// descend one level per group.
inline constexpr std::size_t kGroupNesting = 64;

// Tolerant reading of X12 (-t): how far into the input the first interchange header is
// looked for behind other text, and how far into a header whose elements are not padded
// to their widths its sixteenth element separator.
inline constexpr std::size_t kTextBeforeInterchange = 65536;
inline constexpr std::size_t kUnpaddedInterchangeHeader = 256;

// Input XML documents. libxml2's own limits stay in force (a text node, comment,
// processing instruction, CDATA section or attribute value of at most 10,000,000 bytes, a
// name of at most 50,000, a start tag or other construct of at most 10,000,000 bytes);
// these come on top of them, so that no document can make a parse slow or large.
// Attributes of one element, namespace declarations included: the parser compares each
// attribute with every other one, so their number costs its square.
inline constexpr int kAttributesPerElement = 1000;
// Elements inside one another, the root element counted.
inline constexpr int kElementDepth = 256;
// Memory that one record element read whole may take: its nodes and its texts.
inline constexpr std::size_t kRecordElementBytes = std::size_t{16} << 20;

}  // namespace limits
