// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which argument is which: the positional arguments of a failed run held against what
// the program expects at each place, for the Location line of the failure. Runs only
// after a failure; looks at the file system (and at the first bytes of files) then.
#include <span>
#include <string>
#include <string_view>

// What a program expects a positional argument to name.
enum class ArgumentKind : unsigned char {
    InputFile,             // a legacy file to read (CSV, flat, X12): not an XML document
    InputDocument,         // an XML document to read
    InputDirectory,        // a directory of XML documents
    OutputFile,            // a file to write: absent, or anything but a directory
    OutputDirectory,       // an existing directory
    Description,           // a File Description Document: an XML document
    DescriptionDirectory,  // the directory of File Description Documents (a prefix)
};

// The note about the arguments, or empty when there is nothing to say. `arguments` are
// the command line after the program name, positional arguments first (one per kind),
// options after them; `usage` is the program's usage text, whose words after the
// program's name name the places ("InputFile.CSV OutputDirectory ...").
//
// When the arguments fit the program in one other order, every argument out of place
// is named ("argument 1 (InputFile.CSV), out, is a directory") and the command in that
// order is given ("fix: Caddow in.csv out Orders.xml"). Otherwise only the arguments
// whose failure message cannot name the mistake are: a description or input document
// that is a directory or not XML, an input file that is an XML document or a directory,
// an output file that is a directory, an output or description directory that is a
// file. Arguments that name nothing are never named: the failure says so.
std::string argumentNote(std::string_view program, std::string_view usage, std::span<const ArgumentKind> kinds,
                         std::span<const std::string> arguments);
