// SPDX-License-Identifier: Apache-2.0
// The envelope writer on descriptions that the schema of descriptions would refuse:
// values that do not fit the fixed interchange header, or that hold a delimiter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "io/ByteSink.h"
#include "support/CompiledDescription.h"
#include "support/Outcome.h"
#include "support/TestSupport.h"
#include "x12/X12EnvelopeWriter.h"

namespace {

using testing_support::CompiledDescription;
using testing_support::outcomeOf;
using testing_support::TempDir;
using testing_support::writeFile;

// Both values go into the XML as they are, so they must not hold characters that need escaping,
// such as & or a quote.
std::string description(const std::string& senderId, const std::string& functionalId = "PO") {
    return "<X12FileDescription><Delimiters><SegmentTerminator value=\"~\"/><ElementSeparator value=\"*\"/>"
           "<ComponentSeparator value=\"&gt;\"/></Delimiters><ISAInformation>"
           "<AuthorizationQualifier value=\"00\"/><AuthorizationInfo value=\"\"/><SecurityQualifier value=\"00\"/>"
           "<SecurityInfo value=\"\"/><SenderIDQualifier value=\"ZZ\"/><SenderID value=\"" +
           senderId +
           "\"/><ReceiverIDQualifier value=\"ZZ\"/><ReceiverID value=\"BUYER\"/><VersionNumber value=\"00401\"/>"
           "<TestIndicator value=\"T\"/></ISAInformation><GSInformation><FunctionalIDCode value=\"" +
           functionalId +
           "\"/><ApplicationSendersCode value=\"ACME\"/><ApplicationReceiversCode value=\"BUYER\"/>"
           "<ResponsibleAgencyCode value=\"X\"/><VersionRelease value=\"004010\"/></GSInformation>"
           "<Grammar ElementName=\"T\"/></X12FileDescription>";
}

// startInterchange on `text` with an empty control file; the output, or the failure.
std::string start(const std::string& text) {
    TempDir home;
    writeFile(home / "EDIControl.xml", "<EDIControl><X12OutboundControl/></EDIControl>");
    // The control file is looked up under TAVHOME, so the variable and the file must be in place
    // before the writer starts, and the directory must last until it is done.
    setenv("TAVHOME", home.path().c_str(), 1);
    CompiledDescription compiled(text);
    std::string output;
    ByteSink sink = ByteSink::toMemory(output);
    // The writer lives only inside the lambda, so it is gone before the sink is closed below.
    const auto outcome = outcomeOf([&] {
        X12EnvelopeWriter writer(compiled.tree(), sink);
        writer.startInterchange();
    });
    unsetenv("TAVHOME");
    // The sink is closed before output is read, so that nothing written is still held back.
    EXPECT_TRUE(sink.close());
    return outcome.thrown ? outcome.errorText : output;
}

TEST(X12EnvelopeWriter, HeaderValuesMustFitTheirPlaces) {
    // The text before it is ISA*00* (7), 10 blanks, *00* (4) and 10 blanks, 31 characters in all.
    // ACME is filled up with 11 blanks and BUYER with 10, to 15 each.
    EXPECT_EQ(start(description("ACME")).find("*ZZ*ACME           *ZZ*BUYER          *"), 31u);
    // The value has 19 characters; it is refused, not cut to 15.
    EXPECT_EQ(start(description("ACME-SUPPLY-COMPANY")),
              "Error - ISAInformation SenderID value ACME-SUPPLY-COMPANY is longer than the 15 characters of its place "
              "in the ISA\n");
    // Five characters would fit the place, so it is the check for delimiters that refuses this
    // one.
    EXPECT_EQ(start(description("AC*ME")),
              "Error - Value of SenderID holds the element separator *, which would break the segment: AC*ME\n");
    // The functional ID belongs to the GS segment, yet it is already refused when the interchange
    // is started.
    EXPECT_EQ(start(description("ACME", "P~")),
              "Error - Value of FunctionalIDCode holds the segment terminator ~, which would break the segment: P~\n");
}

}  // namespace
