// SPDX-License-Identifier: Apache-2.0
#pragma once
// The directories a legacy-to-XML run makes below its output directory (partner
// directories; Vastrin's FA_Out and group directories) are the run's own: documents
// found in one could not be told from the run's. One that exists already was left by an
// earlier run into the same output directory, and stops the run.
#include <string>

enum class CreationReport : unsigned char {
    MessageOnly,  // "Failure in creating directory <path>" alone
    WithReason,   // followed by "Error - <the system's reason>"
};

// Makes the directory `path` (which ends with the separator). Fails with "Failure in
// creating directory <path>" (and the reason, when asked for); when the directory
// exists already, the Location line says that each run needs an output directory of
// its own, and how to run again.
void createRunDirectory(const std::string& path, CreationReport report);
