// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the schema a document names is looked for, and the programs' own copies of the
// schemas they ship. Outside the XML layer, this is how a caller says where to look.
#include <string>
#include <utility>

namespace xmlsupport {

struct SchemaLookup {
    // A relative location resolved against `baseDir` alone (the document's directory).
    SchemaLookup(std::string base) : baseDir(std::move(base)) {}  // implicit: a directory alone is a lookup
    SchemaLookup(std::string base, std::string fallback) : baseDir(std::move(base)), fallbackDir(std::move(fallback)) {}

    // The schema file `location` names, as this lookup finds it: resolved against the
    // base directory; when nothing can be opened there, a relative location in the
    // fallback directory, and the substitute for a file of the substitute's name. Where
    // none is found the first resolution stands, and reading it says why it fails. False,
    // with `why`, for a location that is no local file.
    [[nodiscard]] bool resolve(const std::string& location, std::string& path, std::string& why) const;

    std::string baseDir;
    // A relative location that names no file from `baseDir` is looked up here next (the
    // directory of the File Description Document of the run), so that the documents'
    // schema need not be copied next to every document.
    std::string fallbackDir;
    // A schema file named `substituteName` that cannot be opened where the location puts
    // it is read from `substitutePath` (the programs' own copy of the schema of File
    // Description Documents).
    std::string substituteName;
    std::string substitutePath;
};

// The programs' own schema directory, found from where the running program is:
// "../share/tavconv/schemas/" beside its bin directory once installed (a staged install
// included), the checkout's "schemas/" for a program of "build/bin/"; empty when
// neither holds FileDescription.xsd.
const std::string& installedSchemaDirectory();

}  // namespace xmlsupport
