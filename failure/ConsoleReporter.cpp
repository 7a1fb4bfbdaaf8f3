// SPDX-License-Identifier: Apache-2.0
#include "failure/ConsoleReporter.h"

#include "failure/Console.h"

// Passes each piece straight to the console function for its stream, with or without a line end;
// standard() builds one shared instance on first use.
ConsoleReporter& ConsoleReporter::standard() {
    static ConsoleReporter console;
    return console;
}

void ConsoleReporter::put(Stream stream, std::string_view text, bool lineEnd) {
    if (stream == Stream::Out)
        lineEnd ? writeOutLine(text) : writeOut(text);
    else
        lineEnd ? writeErrLine(text) : writeErr(text);
}
