// SPDX-License-Identifier: Apache-2.0
#include "x12/EdiControlFile.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "failure/Diagnostics.h"
#include "failure/Failure.h"
#include "io/Paths.h"
#include "io/RegularFile.h"
#include "text/Limits.h"
#include "text/PrintableText.h"

namespace {

// Hands out control numbers from counters kept in an XML file. load locates, locks and parses the
// file; selectTradingPartner then picks or creates the current partner, under which
// selectFunctionalGroup picks or creates a group; save writes the document back. Both select
// methods change only the document in memory, so a run that stops before save uses up no numbers
// in the file. They must be called in that order, partner before group.
constexpr std::string_view kFileName = "EDIControl.xml";

[[noreturn]] void failParsing(const std::string& path, const ParseError& error) {
    Failure failure("Parsing Error of " + path);
    addParseErrorReport(failure, error);
    throw failure;
}

// Opens the control file and takes its lock, waiting for a run that holds it. A run that
// saved meanwhile has put a new file in its place, so the lock must be on the file that
// the name stands for now.
IoResult<FileDescriptor> lockControlFile(const std::string& path) {
    for (;;) {
        IoResult<RegularFile> opened = openRegularFile(path);
        if (!opened) return opened.error();
        FileDescriptor& file = opened.value().file;
        int locked = 0;
        do {
            locked = ::flock(file.get(), LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        // A file system without locks is used unlocked.
        if (locked != 0) return std::move(file);
        struct stat held {};
        struct stat named {};
        if (::fstat(file.get(), &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return std::move(file);
    }
}

// A counter as the file keeps it: leading blanks, an optional plus sign, then one to
// nine digits and nothing after them. Anything else (an empty value, a sign of minus,
// letters, a hexadecimal or cut-off number) is refused rather than read as some number,
// since a guess could send a control number again.
bool counterValue(std::string_view text, std::int64_t& value) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    if (at < text.size() && text[at] == '+') ++at;
    const std::string_view digits = text.substr(at);
    if (digits.empty() || digits.size() > EdiControlFile::kControlNumberDigits) return false;
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// `name="value"` for a message naming an entry.
std::string keyText(std::string_view name, std::string_view value) {
    return std::string(name) + "=\"" + printableText(value) + "\"";
}

}  // namespace

void EdiControlFile::load() {
    const char* home = std::getenv("TAVHOME");
    if (home == nullptr) fail("Error - TAVHOME environment variable not set ");
    path_ = home;
    if (path_.empty() || path_.back() != kPathSeparator) path_ += kPathSeparator;
    path_ += kFileName;
    if (path_.size() > limits::kPath)
        fail("Error - Control file path longer than " + std::to_string(limits::kPath) +
             " characters: " + printableText(path_, 200));

    ParseError error;
    error.url = path_;
    error.errorCode = 1;
    IoResult<FileDescriptor> locked = lockControlFile(path_);
    if (!locked) {
        error.reason = locked.error().reason;
        failParsing(path_, error);
    }
    lock_ = std::move(locked).value();
    IoResult<std::string> read = readWholeFile(lock_.get(), path_);
    if (!read) {
        error.reason = read.error().reason;
        failParsing(path_, error);
    }
    const std::string text = std::move(read).value();
    document_.setValidateOnParse(false);
    if (!document_.loadMemory(text, path_)) failParsing(path_, document_.parseError());
    // A control file that names a schema is validated against it.
    const XmlNode root = document_.documentElement();
    if (root.attribute("xsi:noNamespaceSchemaLocation") || root.attribute("xsi:schemaLocation")) {
        const ParseError validation = document_.validate();
        if (validation.failed()) failParsing(path_, validation);
    }
}

std::int64_t EdiControlFile::advance(XmlNode entry, std::string_view attribute, std::string_view what,
                                     const std::string& entryName) {
    const std::string_view text = entry.attributeText(attribute);
    std::int64_t last = 0;
    if (!counterValue(text, last))
        fail("Error - " + std::string(attribute) + " of " + entryName + " in " + path_ +
             " is not a control number of one to nine digits; the control file is left as it is: \"" +
             printableText(text) + "\"");
    if (last >= kMaxControlNumber)
        fail("Error - The next " + std::string(what) + " control number after " + std::string(attribute) + " " +
             printableText(text) + " in " + path_ + " does not fit nine digits; the control file is left as it is");
    const std::int64_t next = last + 1;
    entry.setAttribute(attribute, std::to_string(next));
    return next;
}

std::int64_t EdiControlFile::selectTradingPartner(std::string_view receiverId) {
    const XmlNode control = document_.firstElementByTagName("X12OutboundControl");
    control.required("X12OutboundControl");
    partnerName_ = "TradingPartner " + keyText("ReceiverID", receiverId);
    for (const XmlNode partner : control.elementsByTagName("TradingPartner")) {
        if (partner.attributeText("ReceiverID") != receiverId) continue;
        tradingPartner_ = partner;
        return advance(partner, "LastInterchangeNumber", "interchange", partnerName_);
    }
    tradingPartner_ = control.appendElement("TradingPartner");
    tradingPartner_.setAttribute("ReceiverID", receiverId);
    tradingPartner_.setAttribute("LastInterchangeNumber", "1");
    return 1;
}

std::int64_t EdiControlFile::selectFunctionalGroup(std::string_view applicationReceiverCode,
                                                   std::string_view functionalIdCode) {
    tradingPartner_.required("the trading partner of the interchange");
    for (const XmlNode group : tradingPartner_.elementsByTagName("FunctionalGroup")) {
        if (group.attributeText("ReceiverID") != applicationReceiverCode) continue;
        if (group.attributeText("FunctionalIDCode") != functionalIdCode) continue;
        return advance(group, "LastGroupNumber", "group",
                       "FunctionalGroup " + keyText("ReceiverID", applicationReceiverCode) + " " +
                           keyText("FunctionalIDCode", functionalIdCode) + " of " + partnerName_);
    }
    const XmlNode group = tradingPartner_.appendElement("FunctionalGroup");
    group.setAttribute("ReceiverID", applicationReceiverCode);
    group.setAttribute("FunctionalIDCode", functionalIdCode);
    group.setAttribute("LastGroupNumber", "1");
    return 1;
}

void EdiControlFile::save() {
    if (const IoResult<> replaced = replaceRegularFile(path_, document_.serialize()); !replaced) {
        Failure failure("Failure in saving output XML Document: " + path_);
        failure.err("Error - " + replaced.error().reason);
        throw failure;
    }
}
