#pragma once
// The Pallix program: argument rules, help and usage texts, the protected region
// around one PallixRun and the closing lines.
#include <string>

// The help text as printed (every line with its line end).
std::string pallixHelpText();

// The whole program; returns the exit status.
int runPallixProgram(int argc, char** argv);
