// SPDX-License-Identifier: Apache-2.0
#include "x12/X12OutputLayout.h"

#include <utility>

#include "failure/Failure.h"
#include "io/Paths.h"
#include "legacy_to_xml/PartnerValue.h"
#include "legacy_to_xml/RunDirectory.h"
#include "text/Limits.h"
#include "text/PrintableText.h"

namespace {

constexpr std::string_view kAcknowledgmentDirectory = "FA_Out";

}  // namespace

X12OutputLayout::X12OutputLayout(std::string outputDirectory, std::string descriptionDirectory)
    : outputDirectory_(std::move(outputDirectory)), descriptionDirectory_(std::move(descriptionDirectory)) {
    if (descriptionDirectory_.size() > kMaxDescriptionDirectory)
        fail("Error - Description directory longer than " + std::to_string(kMaxDescriptionDirectory) +
             " characters: " + printableText(descriptionDirectory_));
    // A directory named without its separator is that directory, not a prefix of names
    // beside it.
    if (!descriptionDirectory_.empty() && descriptionDirectory_.back() != kPathSeparator &&
        isDirectory(descriptionDirectory_))
        descriptionDirectory_ += kPathSeparator;
    acknowledgmentDirectory_ = outputDirectory_;
    acknowledgmentDirectory_ += kAcknowledgmentDirectory;
    acknowledgmentDirectory_ += kPathSeparator;
    createRunDirectory(acknowledgmentDirectory_, CreationReport::WithReason);
}

void X12OutputLayout::enterGroup(std::string_view gs02, std::string_view gs01) {
    // A further group of a name met before in this run gets a numbered directory; one
    // that existed before the run still stops it.
    std::string name(gs02);
    name += gs01;
    const std::uint32_t seen = ++groupNames_[name];
    groupSuffix_.clear();
    if (seen > 1) groupSuffix_ = "." + std::to_string(seen);
    groupDirectory_ = outputDirectory_ + name + groupSuffix_;
    groupDirectory_ += kPathSeparator;
    if (groupDirectory_.size() > limits::kPath)
        fail("Error - Group directory path longer than " + std::to_string(limits::kPath) +
             " characters: " + printableText(groupDirectory_, 200));
}

void X12OutputLayout::createGroupDirectory() const { createRunDirectory(groupDirectory_, CreationReport::WithReason); }

void X12OutputLayout::checkLength(const std::string& path, std::string_view what) {
    if (path.size() > limits::kPath)
        fail("Error - " + std::string(what) + " path longer than " + std::to_string(limits::kPath) +
             " characters: " + printableText(path, 200));
}

std::string X12OutputLayout::descriptionPath(std::string_view gs02, std::string_view gs01, std::string_view st01,
                                             std::string_view gs08) const {
    std::string path = descriptionDirectory_;
    path += gs02;
    path += '-';
    appendDescriptionName(path, gs01, st01, gs08);
    return path;
}

std::string X12OutputLayout::anySenderDescriptionPath(std::string_view gs01, std::string_view st01,
                                                      std::string_view gs08) const {
    std::string path = descriptionDirectory_;
    appendDescriptionName(path, gs01, st01, gs08);
    return path;
}

void X12OutputLayout::appendDescriptionName(std::string& path, std::string_view gs01, std::string_view st01,
                                            std::string_view gs08) {
    path += gs01;
    path += '-';
    path += st01;
    path += '-';
    path += gs08;
    path += ".xml";
    checkLength(path, "Description");
}

std::string X12OutputLayout::documentPath(std::string_view rootElementName, std::string_view st02) const {
    std::string path = groupDirectory_;
    path += rootElementName;
    path += st02;
    path += ".xml";
    checkLength(path, "Output");
    return path;
}

std::string X12OutputLayout::acknowledgmentPath(std::string_view gs02, std::string_view gs01) const {
    std::string path = acknowledgmentDirectory_;
    path += gs02;
    path += '-';
    path += gs01;
    path += groupSuffix_;
    path += ".xml";
    checkLength(path, "Acknowledgment");
    return path;
}

std::string X12OutputLayout::interchangeAcknowledgmentPath(std::string_view ta101) const {
    return acknowledgmentDirectory_ + "TA1-" + std::string(ta101) + ".xml";
}

void X12OutputLayout::claim(const std::string& path) {
    // The group directories and FA_Out are made by this run, which fails when one exists
    // already: whatever file is in them was written earlier in this run. Asking the file
    // system keeps the memory of a run the same however many documents it writes.
    if (entryIdentityOf(path).exists)
        fail("Error - The output file " + printableText(path, 200) +
             " was written before in this run; it is not replaced");
}

std::string_view X12OutputLayout::nameValue(std::string_view label, std::string_view value, std::size_t maxLength) {
    if (value.size() > maxLength)
        fail("Error - " + std::string(label) + " value longer than " + std::to_string(maxLength) +
             " characters: " + printableText(value));
    // The value becomes part of a file or directory name below the output or the
    // description directory, and must name nothing else.
    if (!isSafePartnerValue(value))
        fail("Error - " + std::string(label) + " value " + printableText(value) +
             " cannot be part of a file name: it holds a slash, a backslash or a control character, or is . or ..");
    return value;
}
