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

// The place, then the details, then what in the description caused the failure, each
// after "; ".
std::string Failure::locationText() const {
    std::string line = "Location - ";
    for (const std::string* part : {&where_, &details_, &cause_}) {
        if (part->empty()) continue;
        if (line.size() > 11) line += "; ";
        line += *part;
    }
    return line;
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

Failure& Failure::note(std::string_view detail) {
    if (detail.empty()) return *this;
    if (!details_.empty()) details_ += "; ";
    details_.append(detail);
    if (locationLine_ < lines_.size()) lines_[locationLine_].text = locationText();
    return *this;
}

void Failure::writeLocation() {
    // The line stays where it was first written: whatever was added after it follows it.
    if (locationLine_ < lines_.size()) {
        lines_[locationLine_].text = locationText();
        return;
    }
    locationLine_ = lines_.size();
    err(locationText());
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

void Failure::printLines(Reporter& reporter) const {
    // A line holds texts of the input (values, records, paths): their control bytes are
    // shown, never sent, so that the lines printed are the lines of the failure.
    for (const Line& line : lines_) reporter.line(line.stream, printableLine(line.text));
}

void Failure::printUnplacedDetails(Reporter& reporter) const {
    if (locationLine_ >= lines_.size() && !details_.empty()) reporter.errLine(printableLine(locationText()));
}

void Failure::print(Reporter& reporter) const {
    printLines(reporter);
    printUnplacedDetails(reporter);
}

void fail(std::string errorLine) { throw Failure(std::move(errorLine)); }

void failWithCode(int code) { throw Failure(code); }
