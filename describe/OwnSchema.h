// SPDX-License-Identifier: Apache-2.0
#pragma once
// The start of the descriptions Describe writes, and where they find their own schema.
#include <string>
#include <string_view>

// The programs' own FileDescription.xsd (see installedSchemaDirectory), or where the
// package installs it when the program runs from elsewhere; a program that cannot open
// the schema a description names uses its own copy.
std::string ownFileDescriptionSchema();

// The XML declaration, a comment holding `comment`, and the start tag of the root element
// `root`, which names that schema.
std::string descriptionStart(std::string_view root, std::string_view comment);
