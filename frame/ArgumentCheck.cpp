// SPDX-License-Identifier: Apache-2.0
#include "frame/ArgumentCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <numeric>
#include <vector>

#include "text/PrintableText.h"

namespace {

// Explains a failed command line by what its positional arguments name on disk. argumentNote
// classifies each argument once, says nothing when the given order fits, and otherwise searches
// the other orders. If exactly one fits, the misplaced arguments are named and a reordered command
// follows; if not, just the misfits that saidAnyway picks are named. The remaining helpers supply
// the wording.
enum class Found : unsigned char { Missing, Directory, XmlDocument, OtherFile };

// An XML document begins with "<" after an optional byte-order mark and blanks; only the
// first bytes of a regular file are read (a device or a pipe is not read at all).
Found classify(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link counts as what it leads to; a path that cannot be
    // examined counts as Missing too.
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return Found::Missing;
    if (S_ISDIR(status.st_mode)) return Found::Directory;
    if (!S_ISREG(status.st_mode)) return Found::OtherFile;
    std::ifstream file(path, std::ios::binary);
    std::array<char, 64> head{};
    file.read(head.data(), head.size());
    // gcount is 0 for an empty file or one that cannot be opened, so both end as OtherFile, as
    // does a file whose first 64 bytes are all blanks.
    std::string_view text(head.data(), static_cast<std::size_t>(file.gcount()));
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    return !text.empty() && text.front() == '<' ? Found::XmlDocument : Found::OtherFile;
}

// Missing fits two kinds: an output file need not exist yet, and a description directory is a
// prefix.
bool fits(ArgumentKind kind, Found found) {
    switch (kind) {
        case ArgumentKind::InputFile: return found == Found::OtherFile;
        case ArgumentKind::InputDocument:
        case ArgumentKind::Description: return found == Found::XmlDocument;
        case ArgumentKind::InputDirectory:
        case ArgumentKind::OutputDirectory: return found == Found::Directory;
        case ArgumentKind::OutputFile: return found != Found::Directory;
        case ArgumentKind::DescriptionDirectory: return found == Found::Directory || found == Found::Missing;
    }
    return false;
}

// A misfit whose failure message does not name it: said even when no other order fits.
// "Failure in opening input file out" does not say that out is a directory; "Failure in
// opening input directory in.csv/" names a directory.
bool saidAnyway(ArgumentKind kind, Found found) {
    switch (kind) {
        case ArgumentKind::InputFile: return found == Found::XmlDocument || found == Found::Directory;
        case ArgumentKind::InputDocument:
        case ArgumentKind::Description: return found == Found::Directory || found == Found::OtherFile;
        case ArgumentKind::OutputDirectory:
        case ArgumentKind::DescriptionDirectory: return found == Found::OtherFile || found == Found::XmlDocument;
        case ArgumentKind::OutputFile: return found == Found::Directory;
        case ArgumentKind::InputDirectory: return false;
    }
    return false;
}

// The wording depends on the place: an XML file is "an XML document" where a legacy file is
// expected, but "a file" where a directory is.
std::string_view whatItIs(ArgumentKind kind, Found found) {
    switch (found) {
        case Found::Directory: return "a directory";
        case Found::XmlDocument: return kind == ArgumentKind::InputFile ? "an XML document" : "a file";
        case Found::OtherFile:
            return kind == ArgumentKind::Description || kind == ArgumentKind::InputDocument ? "not XML" : "a file";
        case Found::Missing: break;
    }
    return "not there";
}

// The words of the usage text after "Usage: <program> ".
std::vector<std::string_view> placeNames(std::string_view usage, std::string_view program, std::size_t count) {
    std::vector<std::string_view> names;
    const std::size_t start = usage.find(program);
    std::size_t at = start == std::string_view::npos ? usage.size() : start + program.size();
    while (names.size() < count && at < usage.size()) {
        while (at < usage.size() && usage[at] == ' ') ++at;
        std::size_t end = at;
        while (end < usage.size() && usage[end] != ' ' && usage[end] != '\n') ++end;
        if (end > at) names.push_back(usage.substr(at, end - at));
        at = end;
    }
    // The caller indexes this by place, so it must hold count entries, empty ones when usage lacks
    // the program's name. The views point into usage.
    names.resize(count);
    return names;
}

// An argument as a shell takes it back: quoted unless it is made of plain characters.
std::string shellWord(const std::string& word) {
    // An empty word must come out as '' or the shell would drop it and shift the later arguments.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("_./:=@%+,-").find(c) != std::string_view::npos;
    });
    if (plain) return word;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped one and
    // reopens: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string argumentNote(std::string_view program, std::string_view usage, std::span<const ArgumentKind> kinds,
                         std::span<const std::string> arguments) {
    const std::size_t count = kinds.size();
    if (count == 0 || arguments.size() < count) return {};
    std::vector<Found> found;
    for (std::size_t i = 0; i < count; ++i) found.push_back(classify(arguments[i]));

    // order[place] is the index of the argument tried at that place. For input file, output
    // directory and description given as out in.csv Orders.xml, the order 1, 0, 2 fits.
    const auto fitsIn = [&](const std::vector<std::size_t>& order) {
        for (std::size_t place = 0; place < count; ++place)
            if (!fits(kinds[place], found[order[place]])) return false;
        return true;
    };
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    if (fitsIn(order)) return {};
    // The one other order that fits, if there is exactly one.
    std::vector<std::size_t> fitting;
    std::size_t fittingOrders = 0;
    // Starting from the sorted order, already rejected above, next_permutation reaches every other
    // order once.
    while (std::next_permutation(order.begin(), order.end()))
        if (fitsIn(order) && ++fittingOrders == 1) fitting = order;
    // With two fitting orders the right one is unknown: for input directory, output file and
    // description, a.xml in b.xml fits with either document last, so no command is offered.
    const bool reordered = fittingOrders == 1;

    const std::vector<std::string_view> names = placeNames(usage, program, count);
    std::string note;
    for (std::size_t place = 0; place < count; ++place) {
        const Found what = found[place];
        if (what == Found::Missing || fits(kinds[place], what)) continue;
        if (!reordered && !saidAnyway(kinds[place], what)) continue;
        if (!note.empty()) note += "; ";
        note += "argument " + std::to_string(place + 1) + " (" + std::string(names[place]) + "), " +
                printableText(arguments[place], 200) + ", is " + std::string(whatItIs(kinds[place], what));
    }
    // The note can still be empty: for the same three kinds, in Orders.xml out.csv with out.csv
    // absent misfits only at the description, and a missing argument is skipped above.
    if (reordered && !note.empty()) {
        note += "; fix: ";
        note += program;
        for (const std::size_t index : fitting) note += " " + shellWord(arguments[index]);
        for (std::size_t i = count; i < arguments.size(); ++i) note += " " + shellWord(arguments[i]);
    }
    return note;
}
