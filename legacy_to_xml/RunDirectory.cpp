// SPDX-License-Identifier: Apache-2.0
#include "legacy_to_xml/RunDirectory.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#include "failure/Failure.h"
#include "text/PrintableText.h"

// Makes one directory level with a single mkdir and throws on any error, so an existing path is
// detected by the creation itself, with no separate check before it.
void createRunDirectory(const std::string& path, CreationReport report) {
    if (::mkdir(path.c_str(), 0777) == 0) return;
    // Copied at once, because building the message below may overwrite errno.
    const int error = errno;
    Failure failure("Failure in creating directory " + path);
    if (report == CreationReport::WithReason) failure.err(std::string("Error - ") + std::strerror(error));
    if (error == EEXIST)
        failure.note(printableText(path, 200) +
                     " is left from an earlier run: each run needs an output directory of its own; fix: run "
                     "again with a new, empty output directory, or remove that directory first");
    throw failure;
}
