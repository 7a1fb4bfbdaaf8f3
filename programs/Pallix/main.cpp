// Pallix: Row/Column XML document to CSV file.
#include "basic/PallixProgram.h"

int main(int argc, char** argv) { return runPallixProgram(argc, argv); }
