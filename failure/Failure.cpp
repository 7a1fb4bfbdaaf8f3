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

std::string Failure::locationText(std::string_view where) const {
    std::string line = "Location - ";
    line.append(where);
    if (!where.empty() && !details_.empty()) line += "; ";
    line += details_;
    return line;
}

Failure& Failure::locate(std::string_view where) {
    if (located_) return *this;
    located_ = true;
    where_.assign(where);
    locationLine_ = lines_.size();
    return err(locationText(where_));
}

Failure& Failure::note(std::string_view detail) {
    if (detail.empty()) return *this;
    if (!details_.empty()) details_ += "; ";
    details_.append(detail);
    if (located_) lines_[locationLine_].text = locationText(where_);
    return *this;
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

void Failure::printLines() const {
    // A line holds texts of the input (values, records, paths): their control bytes are
    // shown, never sent, so that the lines printed are the lines of the failure.
    for (const Line& line : lines_) {
        if (line.stream == Stream::Err)
            writeErrLine(printableLine(line.text));
        else
            writeOutLine(printableLine(line.text));
    }
}

void Failure::printUnplacedDetails() const {
    if (!located_ && !details_.empty()) writeErrLine(printableLine(locationText({})));
}

void Failure::print() const {
    printLines();
    printUnplacedDetails();
}

void fail(std::string errorLine) { throw Failure(std::move(errorLine)); }

void failWithCode(int code) { throw Failure(code); }
