// SPDX-License-Identifier: Apache-2.0
#include "io/EncodingChoice.h"

#include <cstdlib>

#include "text/CodePage.h"
#include "failure/Failure.h"
#include "text/PrintableText.h"

namespace {
constexpr const char* kVariable = "TAVENCODING";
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
    const std::string_view environment = variable == nullptr ? std::string_view() : std::string_view(variable);
    if (!environment.empty()) {
        std::string refused = refusalMessage(environment, kVariable);
        if (!refused.empty()) fail(std::move(refused));
    }
    std::string_view named;
    std::string namedBy;
    if (!description_.empty()) {
        named = description_;
        namedBy = "the Encoding setting of " + descriptionPath_;
    } else if (!environment.empty()) {
        named = environment;
        namedBy = kVariable;
    }
    if (named.empty()) return byteOrderMark_ ? CodePage::use("UTF-8") : CodePage::useLocale();
    if (byteOrderMark_ && !CodePage::isUtf8Name(named))
        fail("Error - The input " + printableText(inputName_, inputName_.size()) +
             " begins with a UTF-8 byte-order mark, but " + namedBy + " names the encoding " + printableText(named));
    return CodePage::use(named);
}
