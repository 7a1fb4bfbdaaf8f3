// SPDX-License-Identifier: Apache-2.0
#include "text/CodePage.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <utility>

#include "text/Utf8.h"

namespace {

// Keeps, for the calling thread, one conversion for the locale's character set and one for a
// chosen encoding, and turns text between UTF-8 and whichever is in force. initialize(), use() and
// adopt() open a conversion in a local object and move it into the thread's state once it has
// opened, so a failed open leaves no half-opened one behind. The converting functions then branch
// on the mode: UTF-8 is copied, ISO-8859-1 is computed by hand, the rest goes through iconv.
// refusal() probes an encoding by trial conversions; use() does not repeat them, so refusal() has
// to be asked first.
enum class Mode { Latin1, Utf8, Iconv };

// One iconv conversion descriptor, closed with its holder.
struct IconvHandle {
    // The value iconv_open() returns on failure, so a failed open and an empty holder look the
    // same to isOpen().
    static iconv_t none() noexcept { return reinterpret_cast<iconv_t>(-1); }

    IconvHandle() = default;
    IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~IconvHandle() { close(); }
    // The source is left with none(), otherwise both destructors would close the same descriptor.
    IconvHandle(IconvHandle&& other) noexcept : cd(std::exchange(other.cd, none())) {}
    IconvHandle& operator=(IconvHandle&& other) noexcept {
        // Without this test a self-move would close the descriptor and then keep none().
        if (this != &other) {
            close();
            cd = std::exchange(other.cd, none());
        }
        return *this;
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool isOpen() const noexcept { return cd != none(); }
    void close() noexcept {
        if (isOpen()) iconv_close(cd);
        cd = none();
    }

    iconv_t cd = none();
};

// How the bytes of one code page are converted, and the name messages give it. Two
// conversions with the same key convert alike.
struct Conversion {
    // The defaults form a complete ISO-8859-1 conversion that needs no descriptors; initialize()
    // relies on this for the C locale.
    Mode mode = Mode::Latin1;
    std::string name = "ISO-8859-1";
    std::string key = "ISO88591";
    IconvHandle toUtf8;
    IconvHandle fromUtf8;
};

// useLocale() clears just the flag, so `chosen` may hold an encoding that is no longer in force;
// read the conversion through active().
struct State {
    std::string localeName = "C";
    Conversion locale;
    Conversion chosen;
    bool chosenInForce = false;
    // The name refusal() examined last, and what it found.
    std::string checkedName;
    std::string checkedRefusal;

    Conversion& active() noexcept { return chosenInForce ? chosen : locale; }
};

// Being thread_local, a new thread starts with ISO-8859-1 until initialize() or adopt() runs on
// it.
State& state() {
    thread_local State s;
    return s;
}

// Upper case without '-' and '_': "utf-8", "UTF8" and "utf_8" are one name.
std::string normalName(std::string_view name) {
    std::string out;
    for (const char c : name)
        if (c != '-' && c != '_') out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    return out;
}

// Expects a key from normalName(): "iso-8859-1" has to arrive as "ISO88591" to match.
bool isLatin1Key(std::string_view key) {
    for (const char* latin1 : {"ISO88591", "ISO885911987", "LATIN1", "L1", "CP819", "IBM819", "ISOIR100"})
        if (key == latin1) return true;
    return false;
}

// The conversion of the encoding `name`: UTF-8 and ISO-8859-1 need no iconv. False
// when iconv cannot convert it.
bool openConversion(std::string_view name, Conversion& conversion) {
    // `conversion` is changed even when the result is false, so callers pass a local object and
    // drop it on failure.
    conversion.name.assign(name);
    conversion.key = normalName(name);
    if (conversion.key == "UTF8") {
        conversion.mode = Mode::Utf8;
        return true;
    }
    if (isLatin1Key(conversion.key)) {
        conversion.mode = Mode::Latin1;
        // The aliases share one key, so use() sees no change between "latin1" and "ISO-8859-1";
        // the name keeps the caller's spelling. Aliases that iconv alone knows keep different keys
        // and count as a change.
        conversion.key = "ISO88591";
        return true;
    }
    conversion.mode = Mode::Iconv;
    // iconv_open() takes the target first. It needs a terminated string, which the copy in
    // conversion.name provides and the string_view may not.
    conversion.toUtf8 = IconvHandle("UTF-8", conversion.name.c_str());
    conversion.fromUtf8 = IconvHandle(conversion.name.c_str(), "UTF-8");
    return conversion.toUtf8.isOpen() && conversion.fromUtf8.isOpen();
}

// Converts through a fixed chunk and appends to `out`. On failure `out` keeps what was converted
// before the offending bytes.
bool iconvAppend(iconv_t cd, std::string_view in, std::string& out) {
    // Returns the descriptor to its initial state, since an earlier text may have stopped in the
    // middle of a shift sequence.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char chunk[4096];
    while (srcLeft > 0) {
        char* dst = chunk;
        std::size_t dstLeft = sizeof chunk;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(chunk, static_cast<std::size_t>(dst - chunk));
        // E2BIG means that the chunk is full: iconv has advanced src and srcLeft, and the next
        // round goes on from there. Other errors are an invalid sequence or one cut off at the end
        // of the input.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
}

// Converts `in` from the initial state, the shift back to it included, into `out`. 0,
// or the error that stopped it with `left` the bytes of `in` not taken.
int convertWhole(iconv_t cd, std::string_view in, std::string& out, std::size_t& left) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char* src = const_cast<char*>(in.data());
    left = in.size();
    char chunk[256];
    while (left > 0) {
        char* dst = chunk;
        std::size_t room = sizeof chunk;
        const std::size_t r = iconv(cd, &src, &left, &dst, &room);
        // Saved at once, because the append below may allocate and overwrite errno.
        const int error = errno;
        out.append(chunk, static_cast<std::size_t>(dst - chunk));
        if (r == static_cast<std::size_t>(-1) && error != E2BIG) return error;
    }
    char* dst = chunk;
    std::size_t room = sizeof chunk;
    // With no input, iconv writes the bytes that lead back to the initial state. asciiRefusal()
    // compares whole outputs, so such extra bytes make an encoding with shift states differ from
    // plain ASCII.
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    return 0;
}

// True for an empty text as well.
bool allAboveAscii(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x80) return false;
    return true;
}

constexpr std::string_view kMustKeepAscii =
    "; delimiters and terminators are found by their bytes, so the encoding must keep ASCII's bytes (UTF-8, "
    "ISO-8859-1 to -15, WINDOWS-1250 to -1258 and the like)";

// Whether the iconv encoding keeps ASCII's bytes: every ASCII character is its own one
// byte both ways, no byte of ASCII continues a character begun by a byte above it, and
// no other character is written with bytes of ASCII (escape sequences, base64); and
// whether it takes one byte for every character.
std::string asciiRefusal(const IconvHandle& toUtf8, const IconvHandle& fromUtf8) {
    std::string out;
    std::size_t left = 0;
    // The size is tested before the value, so that UTF-16, which gives "A" at least two bytes,
    // gets its own message and not the one about EBCDIC below.
    if (convertWhole(fromUtf8.cd, "A", out, left) == 0 && out.size() > 1)
        return "it takes more than one byte for every character, as UTF-16 and UTF-32 do" + std::string(kMustKeepAscii);
    // One byte or a failure is left here; EBCDIC, for example, writes "A" as 0xC1.
    if (convertWhole(fromUtf8.cd, "A", out, left) != 0 || out != "A")
        return "it puts the characters of ASCII at other bytes, as EBCDIC does" + std::string(kMustKeepAscii);
    const std::string kOthers =
        "it writes other characters with bytes of ASCII, as Shift_JIS, Big5, GB18030, UTF-7 and ISO-2022 do" +
        std::string(kMustKeepAscii);

    std::string ascii;
    for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
    // The 128 characters go through as one text, so a single one written differently is enough to
    // refuse. UTF-7 fails here because it writes "+" as "+-".
    if (convertWhole(fromUtf8.cd, ascii, out, left) != 0 || out != ascii) return kOthers;
    if (convertWhole(toUtf8.cd, ascii, out, left) != 0 || out != ascii) return kOthers;

    // A byte above ASCII followed by one of ASCII: either the first byte is refused, or
    // the second comes out as itself.
    static constexpr std::string_view kFollowers = "\t\n\r ,;|~*:^\"'0@A\\az";
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (const char follower : kFollowers) {
            const char pair[2] = {static_cast<char>(lead), follower};
            const int error = convertWhole(toUtf8.cd, std::string_view(pair, 2), out, left);
            // Both bytes left means that the lead itself was refused and the follower was not
            // drawn into a character. With one byte left, the lead would have been taken.
            if (error == EILSEQ && left == 2) continue;
            // In Shift_JIS the pair 0x83 0x41 is one katakana letter, so the UTF-8 output ends in
            // a byte above ASCII instead of "A" and the encoding is refused.
            if (error == 0 && !out.empty() && out.back() == follower) continue;
            return kOthers;
        }
    }
    // Characters of several scripts, each written alone: what the encoding holds of
    // them must take bytes above ASCII only.
    static constexpr std::string_view kSamples[] = {
        "\xC3\xA9",     "\xE2\x82\xAC", "\xD0\x96", "\xD7\x90", "\xD8\xB9",     "\xE3\x81\x82", "\xE4\xB8\xAD",
        "\xED\x95\x9C", "\xCE\xB1",     "\xC4\x9F", "\xC4\x85", "\xE0\xB8\x81", "\xC5\x91"};
    // Of the encodings that take several bytes for a character, only UTF-8 is cut and
    // counted by its characters; any other must take one byte for each.
    const std::string kSeveral =
        "it takes several bytes for some characters, as EUC-JP does, and of such encodings only UTF-8 is cut on the "
        "boundaries of its characters; give UTF-8 or an encoding of one byte per character (ISO-8859-1 to -15, "
        "WINDOWS-1250 to -1258 and the like)";
    for (const std::string_view sample : kSamples) {
        // A character the encoding lacks proves nothing, so the next sample is tried.
        if (convertWhole(fromUtf8.cd, sample, out, left) != 0) continue;
        // Tested before the length, so that a character of two bytes with one of them in ASCII is
        // reported as breaking ASCII. EUC-JP passes this test with 0xA4 0xA2 for the hiragana
        // sample and is refused by the next one.
        if (!allAboveAscii(out)) return kOthers;
        if (out.size() > 1) return kSeveral;
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
        const char alone = static_cast<char>(lead);
        // EINVAL reports an incomplete character: the byte is a lead waiting for more. This finds
        // encodings of several bytes whose characters are not among the samples. In an encoding of
        // one byte per character, a lone byte is either converted or invalid.
        if (convertWhole(toUtf8.cd, std::string_view(&alone, 1), out, left) == EINVAL) return kSeveral;
    }
    return {};
}

// The spelling is checked before iconv sees the name, since iconv reads options after a "//". The
// conversion opened here is local and closes on return.
std::string examine(std::string_view name) {
    bool usable = !name.empty();
    for (const char c : name) {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-' && c != '_' && c != '.' && c != ':') usable = false;
    }
    if (!usable)
        return "it is not the name of an encoding (letters, digits and - _ . : only, without options such as "
               "//TRANSLIT)";
    Conversion conversion;
    if (!openConversion(name, conversion)) return "iconv knows no such encoding (iconv -l lists the names it knows)";
    // UTF-8 and ISO-8859-1 keep ASCII's bytes by definition and have no descriptors open to probe.
    if (conversion.mode != Mode::Iconv) return {};
    return asciiRefusal(conversion.toUtf8, conversion.fromUtf8);
}

}  // namespace

bool CodePage::initialize() {
    State& s = state();
    s.chosenInForce = false;
    s.chosen = Conversion();
    // Must come before nl_langinfo(), which reports the character set of the locale then in force.
    // It sets the locale of the whole process, while the state filled here belongs to the calling
    // thread.
    std::setlocale(LC_ALL, "");
    const char* localeName = std::setlocale(LC_CTYPE, nullptr);
    s.localeName = localeName == nullptr ? "C" : localeName;
    const char* codeset = nl_langinfo(CODESET);
    Conversion locale;
    // glibc calls the C locale's set "ANSI_X3.4-1968", which becomes "ANSIX3.41968" once "_" and
    // "-" are dropped.
    const std::string key = codeset == nullptr ? std::string() : normalName(codeset);
    // In the C locale (ASCII) every byte round-trips as ISO-8859-1.
    if (key.empty() || key == "ANSIX3.41968" || key == "ASCII") {
        s.locale = Conversion();
        return true;
    }
    if (!openConversion(codeset, locale)) return false;
    // Messages get one spelling, whatever form the system uses for the character set.
    if (locale.mode == Mode::Utf8) locale.name = "UTF-8";
    if (locale.mode == Mode::Latin1) locale.name = "ISO-8859-1";
    s.locale = std::move(locale);
    return true;
}

const std::string& CodePage::name() { return state().active().name; }

const std::string& CodePage::localeName() { return state().localeName; }

// Copies names, not descriptors, so the result can be handed to another thread, where adopt()
// opens descriptors of its own.
CodePage::Setting CodePage::setting() {
    const State& s = state();
    return Setting{s.locale.name, s.chosen.name, s.chosenInForce, s.localeName};
}

bool CodePage::adopt(const Setting& setting) {
    Conversion locale;
    Conversion chosen;
    if (!openConversion(setting.locale, locale)) return false;
    // The locale's names as initialize() gives them.
    locale.name = setting.locale;
    // Both conversions are opened before the state is touched, so a failure of the second does not
    // leave the first one installed. A chosen name not in force is not opened.
    if (setting.chosenInForce && !openConversion(setting.chosen, chosen)) return false;
    State& s = state();
    s.locale = std::move(locale);
    s.chosen = std::move(chosen);
    s.chosenInForce = setting.chosenInForce;
    s.localeName = setting.localeName;
    return true;
}

bool CodePage::isUtf8() { return state().active().mode == Mode::Utf8; }

// Normalizes like normalName(), but into four bytes on the stack, so nothing is allocated in a
// noexcept function. A fifth character other than "-" and "_" already rules the name out.
bool CodePage::isUtf8Name(std::string_view name) noexcept {
    std::size_t i = 0;
    char normal[4];
    for (const char c : name) {
        if (c == '-' || c == '_') continue;
        if (i == sizeof normal) return false;
        normal[i++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return std::string_view(normal, i) == "UTF8";
}

std::string CodePage::refusal(std::string_view name) {
    State& s = state();
    // The last answer is kept because asciiRefusal() makes thousands of trial conversions. Another
    // name replaces it.
    if (s.checkedName.empty() || s.checkedName != name) {
        s.checkedRefusal = examine(name);
        s.checkedName.assign(name);
    }
    return s.checkedRefusal;
}

CodePage::Use CodePage::use(std::string_view name) {
    State& s = state();
    if (s.chosenInForce && s.chosen.name == name) return Use::Unchanged;
    Conversion next;
    if (!openConversion(name, next)) return Use::NotOpened;
    // Compared before the move, because active() may refer to the very conversion that is
    // replaced. Choosing "utf8" in a UTF-8 locale gives Unchanged, though name() then returns
    // "utf8".
    const bool changed = next.key != s.active().key;
    s.chosen = std::move(next);
    s.chosenInForce = true;
    return changed ? Use::Changed : Use::Unchanged;
}

bool CodePage::useLocale() {
    State& s = state();
    if (!s.chosenInForce) return false;
    s.chosenInForce = false;
    return s.chosen.key != s.locale.key;
}

bool CodePage::appendUtf8(std::string_view local, std::string& out) {
    Conversion& c = state().active();
    switch (c.mode) {
        case Mode::Utf8:
            if (!utf8::isValid(local)) return false;
            out.append(local);
            return true;
        case Mode::Latin1: {
            std::size_t start = 0;
            for (std::size_t i = 0; i < local.size(); ++i) {
                auto b = static_cast<unsigned char>(local[i]);
                if (b < 0x80) continue;
                out.append(local.substr(start, i - start));
                // Bytes 0x80 to 0xFF are the code points of the same number and take two bytes in
                // UTF-8: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. The ASCII run before
                // them is copied in one piece.
                out.push_back(static_cast<char>(0xC0 | (b >> 6)));
                out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
                start = i + 1;
            }
            out.append(local.substr(start));
            return true;
        }
        case Mode::Iconv: return iconvAppend(c.toUtf8.cd, local, out);
    }
    return false;
}

bool CodePage::appendLocal(std::string_view input, std::string& out) {
    Conversion& c = state().active();
    switch (c.mode) {
        case Mode::Utf8:
            if (!utf8::isValid(input)) return false;
            out.append(input);
            return true;
        case Mode::Latin1:
            for (std::size_t i = 0; i < input.size();) {
                unsigned cp;
                std::size_t n = utf8::decode(input, i, cp);
                // Zero means malformed UTF-8; above 0xFF there is no ISO-8859-1 byte. The
                // characters before it stay in `out`.
                if (n == 0 || cp > 0xFF) return false;
                out.push_back(static_cast<char>(cp));
                i += n;
            }
            return true;
        case Mode::Iconv: return iconvAppend(c.fromUtf8.cd, input, out);
    }
    return false;
}

CodePage::Result CodePage::documentTextToLocal(std::string_view input, char* buffer, std::size_t capacity,
                                               std::size_t& length) {
    if (state().active().mode != Mode::Utf8) return toLocal(input, buffer, capacity, length);
    length = 0;
    // Counts the terminating zero: 127 bytes fit a capacity of 128, and a capacity of 0 is refused
    // even for an empty text.
    if (input.size() + 1 > capacity) return Result::TooLong;
    std::memcpy(buffer, input.data(), input.size());
    buffer[input.size()] = '\0';
    length = input.size();
    return Result::Ok;
}

// On any result but Ok, `length` is 0 and the buffer may hold part of the text without a
// terminator.
CodePage::Result CodePage::toLocal(std::string_view input, char* buffer, std::size_t capacity, std::size_t& length) {
    length = 0;
    Conversion& c = state().active();
    // Has to precede the iconv branch, where capacity - 1 would wrap around for 0.
    if (capacity == 0) return Result::TooLong;
    if (c.mode == Mode::Utf8) {
        if (!utf8::isValid(input)) return Result::Unconvertible;
        if (input.size() + 1 > capacity) return Result::TooLong;
        std::memcpy(buffer, input.data(), input.size());
        buffer[input.size()] = '\0';
        length = input.size();
        return Result::Ok;
    }
    if (c.mode == Mode::Latin1) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < input.size();) {
            if (std::size_t run = utf8::asciiRun(input, i); run > 0) {
                // The 1 is the terminating zero: with capacity 8 and n = 4, a run of 3 still fits.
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
    iconv(c.fromUtf8.cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(input.data());
    std::size_t srcLeft = input.size();
    char* dst = buffer;
    std::size_t dstLeft = capacity - 1;
    // One call is enough, as the buffer cannot grow: E2BIG is the final answer here, not a reason
    // to go on as in iconvAppend().
    if (iconv(c.fromUtf8.cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
        buffer[0] = '\0';
        return errno == E2BIG ? Result::TooLong : Result::Unconvertible;
    }
    length = static_cast<std::size_t>(dst - buffer);
    buffer[length] = '\0';
    return Result::Ok;
}
