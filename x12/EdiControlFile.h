// SPDX-License-Identifier: Apache-2.0
#pragma once
// The control numbers of the interchanges written: EDIControl.xml in the directory named
// by TAVHOME holds, per trading partner (the interchange receiver ID), the last
// interchange control number used, and per functional group kind sent to it (application
// receiver code and functional identifier code) the last group control number.
//
//   <X12OutboundControl>
//     <TradingPartner ReceiverID="TORVALE" LastInterchangeNumber="41">
//       <FunctionalGroup ReceiverID="TORVALE" FunctionalIDCode="PO" LastGroupNumber="7"/>
//     </TradingPartner>
//   </X12OutboundControl>
//
// The numbers change in memory while an interchange is written and reach the file only
// through save, after the interchange is complete. From load to the end of the run the
// file is locked: runs that share it wait for each other, so no two runs use one number.
// The file is never created; it is replaced as a whole when saved. A symbolic link in
// TAVHOME (to a file that several homes share) stays: the lock is on the file it names,
// which is replaced beside itself. Counters are one to nine digits, after optional
// blanks and a plus sign; any other value of the entry a run uses stops the run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/FileDescriptor.h"
#include "xml/XmlDocument.h"

class EdiControlFile {
public:
    // Control numbers have nine digits (ISA13).
    static constexpr std::size_t kControlNumberDigits = 9;
    static constexpr std::int64_t kMaxControlNumber = 999'999'999;

    EdiControlFile() = default;
    EdiControlFile(const EdiControlFile&) = delete;
    EdiControlFile& operator=(const EdiControlFile&) = delete;

    // Loads $TAVHOME/EDIControl.xml, validated against the schema it names, once the lock
    // on it is held. Fails with "Error - TAVHOME environment variable not set ", or with
    // "Parsing Error of " and the path followed by the parse-error report (a missing file
    // included).
    void load();
    // The next interchange control number for `receiverId`, stored back into the entry
    // of that partner (created when there is none). Fails when the entry's
    // LastInterchangeNumber is not one to nine digits (after optional blanks and a plus
    // sign), naming the entry, and when the next number would exceed nine digits.
    [[nodiscard]] std::int64_t selectTradingPartner(std::string_view receiverId);
    // The next group control number for the pair, stored back into the current partner's
    // entry for it (created when there is none). Fails as selectTradingPartner does for
    // its LastGroupNumber.
    [[nodiscard]] std::int64_t selectFunctionalGroup(std::string_view applicationReceiverCode,
                                                     std::string_view functionalIdCode);
    // Replaces the file with the numbers of this run; fails with "Failure in saving
    // output XML Document: " and the path, leaving the file as it was.
    void save();

    const std::string& path() const noexcept { return path_; }

private:
    // The counter in `attribute` of `entry` plus one, checked, and stored back;
    // `entryName` names the entry in a message.
    std::int64_t advance(XmlNode entry, std::string_view attribute, std::string_view what,
                         const std::string& entryName);

    std::string path_;
    FileDescriptor lock_;
    XmlDocument document_;
    XmlNode tradingPartner_;
    std::string partnerName_;  // the current partner's entry, as a message names it
};
