// SPDX-License-Identifier: Apache-2.0
#include "failure/Failure.h"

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
    where_.assign(where);
    writeLocation();
    return *this;
}

Failure& Failure::blameDescription(std::string_view cause) {
    if (!cause_.empty() || cause.empty()) return *this;
    cause_.assign(cause);
    writeLocation();
    return *this;
}

void Failure::writeLocation() {
    std::string line = "Location - ";
    line += where_;
    if (!where_.empty() && !cause_.empty()) line += "; ";
    line += cause_;
    // The line stays where it was first written: whatever was added after it follows it.
    if (locationLine_ < lines_.size()) {
        lines_[locationLine_].text = std::move(line);
        return;
    }
    locationLine_ = lines_.size();
    err(std::move(line));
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

void Failure::print(Reporter& reporter) const {
    // A line holds texts of the input (values, records, paths): their control bytes are
    // shown, never sent, so that the lines printed are the lines of the failure.
    for (const Line& line : lines_) reporter.line(line.stream, printableLine(line.text));
}

void fail(std::string errorLine) { throw Failure(std::move(errorLine)); }

void failWithCode(int code) { throw Failure(code); }
