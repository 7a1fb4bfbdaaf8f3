// SPDX-License-Identifier: Apache-2.0
#include "failure/Failure.h"

#include "failure/Console.h"
#include "text/PrintableText.h"

Failure& Failure::err(std::string line) {
    lines_.push_back({Stream::Err, std::move(line)});
    return *this;
}

Failure& Failure::out(std::string line) {
    lines_.push_back({Stream::Out, std::move(line)});
    return *this;
}

Failure& Failure::locate(std::string_view where) {
    if (located_) return *this;
    located_ = true;
    std::string line = "Location - ";
    line.append(where);
    return err(std::move(line));
}

std::string Failure::errorText() const {
    std::string text;
    for (const Line& line : lines_) {
        if (line.stream != Stream::Err) continue;
        text += line.text;
        text += '\n';
    }
    return text;
}

void Failure::print() const {
    // A line holds texts of the input (values, records, paths): their control bytes are
    // shown, never sent, so that the lines printed are the lines of the failure.
    for (const Line& line : lines_) {
        if (line.stream == Stream::Err)
            writeErrLine(printableLine(line.text));
        else
            writeOutLine(printableLine(line.text));
    }
}

void fail(std::string errorLine) { throw Failure(std::move(errorLine)); }

void failWithCode(int code) { throw Failure(code); }
