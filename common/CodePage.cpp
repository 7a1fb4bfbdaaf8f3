// SPDX-License-Identifier: Apache-2.0
#include "common/CodePage.h"

#include "common/Utf8.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class Mode { Latin1, Utf8, Iconv };

// One instance serves the whole process. Until initialize() succeeds with another character set,
// conversions run as ISO-8859-1. The value -1 is what iconv_open returns on failure, so it marks a
// descriptor that is not open.
struct State {
    Mode mode = Mode::Latin1;
    std::string name = "ISO-8859-1";
    iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);
};

State& state() {
    static State s;
    return s;
}

// Compares names without hyphens, underscores or ASCII letter case, because systems spell them
// differently: "utf8" and "UTF-8" both become "UTF8".
bool sameCharset(const char* a, const char* b) {
    auto normal = [](const char* s) {
        std::string out;
        for (; *s; ++s)
            if (*s != '-' && *s != '_') out.push_back(static_cast<char>(*s >= 'a' && *s <= 'z' ? *s - 32 : *s));
        return out;
    };
    return normal(a) == normal(b);
}

// Converts through a fixed chunk, so the output may have any length. E2BIG only means that the
// chunk is full: iconv has advanced src and srcLeft, and the next pass goes on from there. Other
// errors end the conversion.
bool iconvAppend(iconv_t cd, std::string_view in, std::string& out) {
    // The descriptor is reused, and an earlier conversion may have stopped halfway; this puts it
    // back into its initial shift state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char chunk[4096];
    while (srcLeft > 0) {
        char* dst = chunk;
        std::size_t dstLeft = sizeof chunk;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Appended before the result is checked, so the text ahead of a bad sequence is kept in
        // out.
        out.append(chunk, static_cast<std::size_t>(dst - chunk));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
}

}  // namespace

bool CodePage::initialize() {
    State& s = state();
    // Must come before nl_langinfo, which reports the character set of the locale in force.
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    // ANSI_X3.4-1968 is the name glibc gives ASCII in the C locale. ASCII is widened to
    // ISO-8859-1, so bytes from 0x80 up convert too.
    if (codeset == nullptr || *codeset == '\0' || sameCharset(codeset, "ANSI_X3.4-1968") ||
        sameCharset(codeset, "ASCII") || sameCharset(codeset, "ISO-8859-1") || sameCharset(codeset, "ISO8859-1") ||
        sameCharset(codeset, "LATIN1")) {
        s.mode = Mode::Latin1;
        s.name = "ISO-8859-1";
        return true;
    }
    if (sameCharset(codeset, "UTF-8")) {
        s.mode = Mode::Utf8;
        s.name = "UTF-8";
        return true;
    }
    s.toUtf8 = iconv_open("UTF-8", codeset);
    s.fromUtf8 = iconv_open(codeset, "UTF-8");
    // Both directions must open. The mode is changed only after this check, so a failure leaves
    // the earlier mode and name in force.
    if (s.toUtf8 == reinterpret_cast<iconv_t>(-1) || s.fromUtf8 == reinterpret_cast<iconv_t>(-1)) return false;
    s.mode = Mode::Iconv;
    s.name = codeset;
    return true;
}

const std::string& CodePage::name() { return state().name; }

std::string CodePage::localeNote(bool reading) {
    // A null second argument only asks for the current locale and changes nothing.
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    std::string note = "the locale ";
    note += locale != nullptr ? locale : "C";
    const char* chosenBy = nullptr;
    // The order is the precedence POSIX gives these variables. An empty value counts as unset, so
    // the search goes on to the next one.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            chosenBy = variable;
            break;
        }
    }
    note += chosenBy != nullptr ? std::string(" (") + chosenBy + ")" : std::string(" (no LC_ALL, LC_CTYPE or LANG)");
    note += reading ? " reads legacy text as " : " writes legacy text as ";
    note += name();
    note += reading ? "; fix: run in the locale of the file's character set, for example LC_ALL=C (every byte as "
                      "ISO-8859-1); locale -a lists the others"
                    : "; fix: run in a locale whose character set has the character, for example LC_ALL=C.UTF-8; "
                      "locale -a lists the others";
    return note;
}

bool CodePage::isUtf8() { return state().mode == Mode::Utf8; }

bool CodePage::appendUtf8(std::string_view local, std::string& out) {
    State& s = state();
    switch (s.mode) {
        case Mode::Utf8:
            // Checked as a whole before anything is appended, so in this mode a failure leaves out
            // unchanged.
            if (!utf8::isValid(local)) return false;
            out.append(local);
            return true;
        case Mode::Latin1: {
            std::size_t start = 0;
            for (std::size_t i = 0; i < local.size(); ++i) {
                auto b = static_cast<unsigned char>(local[i]);
                // Bytes below 0x80 are the same in UTF-8; they are left in the pending run that
                // begins at start and copied together.
                if (b < 0x80) continue;
                out.append(local.substr(start, i - start));
                // Bytes from 0x80 up become two bytes. For 0xE9, 0xC0 | 3 gives 0xC3 and 0x80 |
                // 0x29 gives 0xA9.
                out.push_back(static_cast<char>(0xC0 | (b >> 6)));
                out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
                start = i + 1;
            }
            out.append(local.substr(start));
            return true;
        }
        case Mode::Iconv: return iconvAppend(s.toUtf8, local, out);
    }
    return false;
}

bool CodePage::appendLocal(std::string_view input, std::string& out) {
    State& s = state();
    switch (s.mode) {
        case Mode::Utf8:
            if (!utf8::isValid(input)) return false;
            out.append(input);
            return true;
        case Mode::Latin1:
            for (std::size_t i = 0; i < input.size();) {
                unsigned cp;
                std::size_t n = utf8::decode(input, i, cp);
                // ISO-8859-1 bytes equal the first 256 code points, so U+00E9 becomes 0xE9 while
                // U+20AC is refused. Characters converted before the refusal stay in out.
                if (n == 0 || cp > 0xFF) return false;
                out.push_back(static_cast<char>(cp));
                i += n;
            }
            return true;
        case Mode::Iconv: return iconvAppend(s.fromUtf8, input, out);
    }
    return false;
}

CodePage::Result CodePage::documentTextToLocal(std::string_view input, char* buffer, std::size_t capacity,
                                               std::size_t& length) {
    if (state().mode != Mode::Utf8) return toLocal(input, buffer, capacity, length);
    length = 0;
    // The added one is for the terminating zero; it also makes a capacity of 0 fail here, before
    // the buffer is touched.
    if (input.size() + 1 > capacity) return Result::TooLong;
    std::memcpy(buffer, input.data(), input.size());
    buffer[input.size()] = '\0';
    length = input.size();
    return Result::Ok;
}

// Callers must go by the result: on failure length is 0 and the buffer holds no usable text.
CodePage::Result CodePage::toLocal(std::string_view input, char* buffer, std::size_t capacity, std::size_t& length) {
    length = 0;
    State& s = state();
    // Must precede the iconv branch, where capacity - 1 would wrap round to a huge size.
    if (capacity == 0) return Result::TooLong;
    if (s.mode == Mode::Utf8) {
        // Validity is tested before size, so malformed text that is also too long gives
        // Unconvertible.
        if (!utf8::isValid(input)) return Result::Unconvertible;
        if (input.size() + 1 > capacity) return Result::TooLong;
        std::memcpy(buffer, input.data(), input.size());
        buffer[input.size()] = '\0';
        length = input.size();
        return Result::Ok;
    }
    if (s.mode == Mode::Latin1) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < input.size();) {
            if (std::size_t run = utf8::asciiRun(input, i); run > 0) {
                // One byte stays reserved for the zero. With capacity 8 and n at 5, a run of 2
                // just fits, and a run of 3 gives TooLong.
                if (n + run + 1 > capacity) return Result::TooLong;
                std::memcpy(buffer + n, input.data() + i, run);
                n += run;
                i += run;
                continue;
            }
            unsigned cp;
            std::size_t k = utf8::decode(input, i, cp);
            if (k == 0 || cp > 0xFF) return Result::Unconvertible;
            if (n + 2 > capacity) return Result::TooLong;
            buffer[n++] = static_cast<char>(cp);
            i += k;
        }
        buffer[n] = '\0';
        length = n;
        return Result::Ok;
    }
    // Converted straight into the caller's buffer, keeping one byte for the zero.
    iconv(s.fromUtf8, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(input.data());
    std::size_t srcLeft = input.size();
    char* dst = buffer;
    std::size_t dstLeft = capacity - 1;
    // One call is enough, since the caller's buffer has to take the whole result. Here E2BIG is
    // therefore final, unlike in iconvAppend.
    if (iconv(s.fromUtf8, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
        buffer[0] = '\0';
        return errno == E2BIG ? Result::TooLong : Result::Unconvertible;
    }
    length = static_cast<std::size_t>(dst - buffer);
    buffer[length] = '\0';
    return Result::Ok;
}
