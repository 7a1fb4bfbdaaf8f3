#include "common/Failure.h"

#include "common/Console.h"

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
    for (const Line& line : lines_) {
        if (line.stream == Stream::Err)
            writeErrLine(line.text);
        else
            writeOutLine(line.text);
    }
}

void fail(std::string errorLine) { throw Failure(std::move(errorLine)); }

void failWithCode(int code) { throw Failure(code); }
