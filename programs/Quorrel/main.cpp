// Quorrel: CSV file to Row/Column XML document.
#include "basic/QuorrelProgram.h"

int main(int argc, char** argv) { return runQuorrelProgram(argc, argv); }
