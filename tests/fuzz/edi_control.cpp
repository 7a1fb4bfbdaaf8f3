// SPDX-License-Identifier: Apache-2.0
// The EDI control file on arbitrary contents: loaded, a partner and a group selected,
// saved. Whatever loads and selects, saves into a file that loads again and holds the
// numbers handed out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "failure/Failure.h"
#include "x12/EdiControlFile.h"

namespace {

// A directory of this process for the control file, named by TAVHOME.
const std::string& home() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/edi-control-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        FUZZ_CHECK(made != nullptr);
        ::setenv("TAVHOME", made, 1);
        // The directory goes when the fuzzer ends.
        std::atexit([] {
            const char* dir = std::getenv("TAVHOME");
            if (dir == nullptr) return;
            ::unlink((std::string(dir) + "/EDIControl.xml").c_str());
            ::rmdir(dir);
        });
        return std::string(made);
    }();
    return directory;
}

void writeControlFile(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(home() + "/EDIControl.xml", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(out.good());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeControlFile(data, size);
    std::int64_t interchange = 0;
    std::int64_t group = 0;
    try {
        EdiControlFile control;
        control.load();
        interchange = control.selectTradingPartner("TORVALE");
        group = control.selectFunctionalGroup("TORVALE", "PO");
        FUZZ_CHECK(interchange >= 1 && interchange <= EdiControlFile::kMaxControlNumber);
        FUZZ_CHECK(group >= 1 && group <= EdiControlFile::kMaxControlNumber);
        control.save();
    } catch (const Failure& failure) {
        FUZZ_CHECK(!failure.lines().empty());
        return 0;
    }
    // The saved file hands out the next numbers.
    EdiControlFile again;
    again.load();
    if (interchange < EdiControlFile::kMaxControlNumber)
        FUZZ_CHECK(again.selectTradingPartner("TORVALE") == interchange + 1);
    if (group < EdiControlFile::kMaxControlNumber)
        FUZZ_CHECK(again.selectFunctionalGroup("TORVALE", "PO") == group + 1 ||
                   interchange == EdiControlFile::kMaxControlNumber);
    return 0;
}
