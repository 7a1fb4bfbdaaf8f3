#pragma once
// The Quorrel program: TAVSCHEMAS, argument rules, help and usage texts, the
// protected region around one QuorrelRun and the closing lines.
#include <string>

// The help text as printed (every line with its line end).
std::string quorrelHelpText();

// The whole program; returns the exit status.
int runQuorrelProgram(int argc, char** argv);
