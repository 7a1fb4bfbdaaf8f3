// SPDX-License-Identifier: Apache-2.0
#include "io/EncodingChoice.h"

#include <cstdlib>
#include <string>

#include "failure/Failure.h"
#include "text/CodePage.h"
#include "text/PrintableText.h"

namespace {
// Settles the encoding from the description's setting, TAVENCODING, the input's byte-order mark or
// the locale, and makes it the code page. The two setters only store what they are told; it takes
// effect at the next apply(). That call also records what decided in a per-thread record, which
// the static valueNote() reads together with the current code page to word its advice. A call that
// ends in fail() does not reach the update of the record, so the previous one stays.
constexpr const char* kVariable = "TAVENCODING";

// What made the code page in force what it is, as the last apply() of the run found:
// the messages about values it cannot hold say so. Each thread has its own, as it has
// its own code page.
enum class Source : unsigned char { Locale, Setting, Variable, ByteOrderMark };
struct InForce {
    Source source = Source::Locale;
    std::string descriptionPath;  // of the description in use; empty: the program has none
};

// Until an apply() completes on a thread, its record says Locale with no description.
InForce& inForce() {
    thread_local InForce choice;
    return choice;
}

// Makes `name` (an encoding refusal() accepted) the code page; true when the conversions
// change with it.
bool changedBy(std::string_view name) {
    switch (CodePage::use(name)) {
        case CodePage::Use::Unchanged: return false;
        case CodePage::Use::Changed: return true;
        case CodePage::Use::NotOpened: break;
    }
    // Reached only for NotOpened. Control does not come back from fail(), so no value is returned
    // here.
    fail("Error - iconv cannot convert the encoding " + std::string(name));
}
}  // namespace

void EncodingChoice::setDescription(std::string_view encoding, std::string_view descriptionPath) {
    description_.assign(encoding);
    descriptionPath_.assign(descriptionPath);
}

void EncodingChoice::setInput(bool byteOrderMark, std::string_view inputName) {
    byteOrderMark_ = byteOrderMark;
    inputName_.assign(inputName);
}

std::string EncodingChoice::refusalMessage(std::string_view encoding, std::string_view namedBy) {
    const std::string reason = CodePage::refusal(encoding);
    if (reason.empty()) return {};
    return "Error - The encoding " + printableText(encoding) + " (" + std::string(namedBy) +
           ") cannot be used: " + reason;
}

bool EncodingChoice::apply() const {
    const char* variable = std::getenv(kVariable);
    // A string_view must not be built from a null pointer, so an unset variable becomes the empty
    // view, the same as one set to nothing.
    const std::string_view environment = variable == nullptr ? std::string_view() : std::string_view(variable);
    if (!environment.empty()) {
        std::string refused = refusalMessage(environment, kVariable);
        if (!refused.empty()) fail(std::move(refused));
    }
    // A view into description_ or the environment's own text, so neither may change before
    // changedBy() has used it.
    std::string_view named;
    std::string namedBy;
    Source source = Source::Locale;
    if (!description_.empty()) {
        named = description_;
        namedBy = "the Encoding setting of " + descriptionPath_;
        source = Source::Setting;
    } else if (!environment.empty()) {
        named = environment;
        namedBy = kVariable;
        source = Source::Variable;
    }
    // Neither a setting nor the variable gave a name. With a mark this selects UTF-8 and records
    // ByteOrderMark; without one the locale decides.
    if (named.empty()) {
        const bool changed = byteOrderMark_ ? changedBy("UTF-8") : CodePage::useLocale();
        inForce() = {byteOrderMark_ ? Source::ByteOrderMark : Source::Locale, descriptionPath_};
        return changed;
    }
    // Checked before the code page is touched. A mark with the setting ISO-8859-1 fails here; with
    // UTF-8 it passes, and the record then names the setting, not the mark.
    if (byteOrderMark_ && !CodePage::isUtf8Name(named))
        fail("Error - The input " + printableText(inputName_, inputName_.size()) +
             " begins with a UTF-8 byte-order mark, but " + namedBy + " names the encoding " + printableText(named));
    const bool changed = changedBy(named);
    inForce() = {source, descriptionPath_};
    return changed;
}

std::string EncodingChoice::valueNote(Direction direction) {
    const InForce& choice = inForce();
    const bool reading = direction == Direction::Reading;
    const std::string locale = printableText(CodePage::localeName());
    std::string note = reading ? "the input is read as " : "the output is written in ";
    note += printableText(CodePage::name());
    note += ", from ";
    switch (choice.source) {
        case Source::Locale: note += "the locale " + locale; break;
        case Source::Setting:
            note += "the Encoding setting of " + printableText(choice.descriptionPath, choice.descriptionPath.size()) +
                    " (which comes before TAVENCODING and the locale " + locale + ")";
            break;
        case Source::Variable: note += "TAVENCODING (which comes before the locale " + locale + ")"; break;
        case Source::ByteOrderMark:
            // Returns at once because the advice differs: the mark already declares UTF-8, so the
            // input itself has to change.
            return note + "the input's UTF-8 byte-order mark (which comes before the locale " + locale +
                   "); fix: the input is not UTF-8 throughout: convert it to UTF-8 (iconv -t UTF-8), or remove the "
                   "mark and name the encoding it is in";
    }
    const std::string wanted = reading ? "the encoding the input is in (ISO-8859-1, WINDOWS-1252, UTF-8, ...)"
                                       : "an encoding that holds the character (UTF-8 holds every one)";
    // The description's element is suggested only when the run has a description to put it in.
    const bool described = !choice.descriptionPath.empty();
    const std::string setting = "<Encoding value=\"...\"/> in the description";
    // For Variable with a description, when reading, this adds "; fix: set TAVENCODING to the
    // encoding the input is in (...), or name it with" and the element.
    switch (choice.source) {
        case Source::Locale:
            note += "; fix: name " + wanted + " with " + (described ? setting + " or with " : std::string()) +
                    "TAVENCODING, or choose another locale with LC_ALL";
            break;
        case Source::Setting: note += "; fix: change that setting to " + wanted; break;
        case Source::Variable:
            note += "; fix: set TAVENCODING to " + wanted;
            if (described) note += ", or name it with " + setting;
            break;
        case Source::ByteOrderMark: break;
    }
    return note;
}
