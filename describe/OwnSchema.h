// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the descriptions Describe writes find their own schema.
#include <string>

// The programs' own FileDescription.xsd (see installedSchemaDirectory), or where the
// package installs it when the program runs from elsewhere; a program that cannot open
// the schema a description names uses its own copy.
std::string ownFileDescriptionSchema();
