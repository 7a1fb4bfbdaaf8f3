// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where Vastrin's files go, and where it finds its descriptions. Below the output
// directory OUT:
//   OUT/FA_Out/                       acknowledgments (GS02-GS01.xml) and TA1 documents
//   OUT/<GS02><GS01>/                 the documents of one functional group, each named
//                                     by its root element and ST02
// A further group of the same GS02 and GS01 in the run goes into <GS02><GS01>.2/ (and
// FA_Out/GS02-GS01.2.xml), the next into .3, and so on.
//
// The File Description Document of a transaction set is the file named by the
// description directory, GS02, GS01, ST01 and GS08; for a sender without one of its own,
// the one named without GS02. The description directory is a plain prefix, except that
// one naming an existing directory without a separator at its end gets the separator.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class X12OutputLayout {
public:
    static constexpr std::size_t kMaxDescriptionDirectory = 127;

    // Creates the acknowledgment directory below `outputDirectory` (which ends with a
    // separator); it must not exist yet. Fails for a description directory longer than
    // kMaxDescriptionDirectory, and with "Failure in creating directory " and its path.
    X12OutputLayout(std::string outputDirectory, std::string descriptionDirectory);

    // Makes the directory of the next group of `gs02` and `gs01` the current one; fails
    // for a path longer than the limit.
    void enterGroup(std::string_view gs02, std::string_view gs01);
    // Creates the current group's directory; one that exists before the run stops it,
    // with a Location line that says each run needs an output directory of its own.
    void createGroupDirectory() const;
    const std::string& groupDirectory() const noexcept { return groupDirectory_; }

    // The description of a transaction set from the sender GS02, and the one for any
    // sender (without GS02); each fails for a path longer than the limit.
    std::string descriptionPath(std::string_view gs02, std::string_view gs01, std::string_view st01,
                                std::string_view gs08) const;
    std::string anySenderDescriptionPath(std::string_view gs01, std::string_view st01, std::string_view gs08) const;
    // The document of a transaction set in the current group's directory.
    std::string documentPath(std::string_view rootElementName, std::string_view st02) const;
    // The acknowledgment of the current group.
    std::string acknowledgmentPath(std::string_view gs02, std::string_view gs01) const;
    // The document of a TA1 segment.
    std::string interchangeAcknowledgmentPath(std::string_view ta101) const;

    // Fails when this run has written `path` before.
    static void claim(const std::string& path);
    // A control value that becomes part of a file name: checked for its length and for
    // what a file name cannot hold.
    static std::string_view nameValue(std::string_view label, std::string_view value, std::size_t maxLength);

private:
    // Appends GS01-ST01-GS08.xml and checks the length of the whole.
    static void appendDescriptionName(std::string& path, std::string_view gs01, std::string_view st01,
                                      std::string_view gs08);
    // Fails when `path` is longer than a path may be; `what` names it in the message.
    static void checkLength(const std::string& path, std::string_view what);

    std::string outputDirectory_;
    std::string descriptionDirectory_;
    std::string acknowledgmentDirectory_;
    std::string groupDirectory_;
    // ".2", ".3", ... for a further group of a name met before in this run.
    std::string groupSuffix_;
    // The groups of each directory name met in this run.
    std::unordered_map<std::string, std::uint32_t> groupNames_;
};
