// SPDX-License-Identifier: Apache-2.0
// The passes of the document loop over one document: where the output can be cut back
// the converting pass checks the document itself and cuts off what a faulty one wrote;
// where it cannot, a pass of its own checks the document first; and a document that is
// not the file the first pass read fails, whenever the change was made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "io/ByteSink.h"
#include "io/FileDescriptor.h"
#include "support/Outcome.h"
#include "support/TestSupport.h"
#include "xml_to_legacy/DocumentPasses.h"
#include "xml_to_legacy/LineConverter.h"

namespace {

using loop_test::LineConverter;

using testing_support::Outcome;
using testing_support::outcomeOf;
using testing_support::TempDir;
using testing_support::writeFile;

std::string document(const std::string& tail = "") {
    std::string records;
    for (int i = 0; i < 2000; ++i) records += "<R/>\n";
    return "<Root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"Root.xsd\">"
           "\n<H/>\n" +
           records + tail + "</Root>\n";
}

enum class Output { File, Device };

// One document's passes into a memory output (which, like a regular file, can be cut
// back) or into /dev/null (which, like a pipe, cannot); the output holds "kept\n" from
// before the document.
class Passes : public testing::Test {
protected:
    void SetUp() override {
        writeFile(dir_ / "d.xml", loop_test::description());
        writeFile(dir_ / "Root.xsd", loop_test::schema());
    }
    // The document at path(), dated long ago, so that any later write gives it another
    // modification time, however coarse the clock.
    void put(const std::string& content) {
        writeFile(path(), content);
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path().c_str(), times, 0), 0);
    }
    // Writes the document's first byte again in place: the same content, another
    // modification time.
    void touchInPlace() {
        const FileDescriptor file(::open(path().c_str(), O_WRONLY));
        ASSERT_EQ(::pwrite(file.get(), "<", 1, 0), 1);
    }
    // Runs the check, then `between`, then the conversion.
    Outcome run(Output kind, bool validate, const std::function<void()>& between = {}) {
        ByteSink sink = kind == Output::File ? ByteSink::toMemory(written_)
                                             : ByteSink(FileDescriptor(::open("/dev/null", O_WRONLY | O_CLOEXEC)));
        sink.append("kept\n");
        LineConverter converter(dir_ / "d.xml", sink, handed_, onRecord_);
        DocumentPasses passes(sink, "out", validate);
        EXPECT_EQ(passes.checksFirst(), kind == Output::Device);
        const Outcome outcome = outcomeOf([&] {
            passes.check(path());
            if (between) between();
            passes.convert(converter);
        });
        EXPECT_TRUE(sink.flush());
        return outcome;
    }
    std::string path() const { return dir_ / "doc.xml"; }
    std::string changed() const { return "Error - The document " + path() + " changed while it was read\n"; }

    TempDir dir_;
    std::string written_;
    std::vector<std::string> handed_;
    std::function<void()> onRecord_;
};

// A faulty document is handed to the converter only where what it wrote can be cut off;
// either way nothing of it stays, and it fails with its parse or validation report even
// when a record of it failed before.
TEST_F(Passes, TheConvertingPassChecksWhereTheOutputCanBeCutBack) {
    struct Case {
        std::string label;
        std::string content;
        bool validate;
        int code;
    };
    const std::vector<Case> cases = {
        {"not well formed near its end", document("<Broken>"), false, failure_code::kInputNotParsed},
        {"not valid near its end", document("<R a=\"1\"/>"), true, failure_code::kInputNotValid},
        {"a record not in the grammar, then not valid", document("<X/>\n<R a=\"1\"/>"), true,
         failure_code::kInputNotValid},
        {"not valid, then not well formed", document("<R a=\"1\"/><Broken>"), true, failure_code::kInputNotParsed},
    };
    for (const Case& c : cases) {
        for (const Output kind : {Output::File, Output::Device}) {
            const std::string label = c.label + (kind == Output::File ? " (file)" : " (device)");
            put(c.content);
            written_.clear();
            handed_.clear();
            const Outcome outcome = run(kind, c.validate);
            EXPECT_TRUE(outcome.thrown) << label;
            EXPECT_EQ(outcome.code, c.code) << label << "\n" << outcome.errorText;
            if (kind == Output::File) {
                EXPECT_GT(handed_.size(), 1000u) << label << ": converted as it was read";
                EXPECT_EQ(written_, "kept\n") << label;
            } else {
                EXPECT_TRUE(handed_.empty()) << label << ": checked before it was converted";
            }
        }
    }
}

// A first pass is made where the output cannot be cut back (the whole check) and, with
// "-v", where it can (the schema's name); a document changed after it fails before any of
// its records is converted. Where the converting pass is the only one, there is nothing
// to compare.
TEST_F(Passes, ADocumentChangedAfterItsFirstPassFails) {
    struct Case {
        std::string label;
        Output kind;
        bool validate;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"into a device", Output::Device, false, true},
        {"into a device, validated", Output::Device, true, true},
        {"into a file, validated", Output::File, true, true},
        {"into a file", Output::File, false, false},
    };
    for (const Case& c : cases) {
        put(document());
        written_.clear();
        handed_.clear();
        const Outcome outcome = run(c.kind, c.validate, [&] { touchInPlace(); });
        EXPECT_EQ(outcome.thrown, c.fails) << c.label << "\n" << outcome.errorText;
        if (c.fails) {
            EXPECT_EQ(outcome.errorText, changed()) << c.label;
            EXPECT_EQ(outcome.code, failure_code::kDocumentFailed) << c.label;
            EXPECT_TRUE(handed_.empty()) << c.label;
        } else {
            EXPECT_EQ(handed_.size(), 2001u) << c.label;
        }
    }

    // Another file put at the path is another document, though it is the same text.
    put(document());
    const Outcome replaced = run(Output::Device, false, [&] {
        ASSERT_EQ(::rename(path().c_str(), (dir_ / "old.xml").c_str()), 0);
        put(document());
    });
    EXPECT_EQ(replaced.errorText, changed());
}

// A change made while the document is converted is found once it has been read: where
// the output can be cut back, nothing of the document stays.
TEST_F(Passes, ADocumentChangedWhileItIsConvertedFails) {
    for (const Output kind : {Output::File, Output::Device}) {
        put(document());
        written_.clear();
        handed_.clear();
        onRecord_ = [&] {
            if (handed_.size() == 2) touchInPlace();
        };
        const Outcome outcome = run(kind, true);
        EXPECT_EQ(outcome.errorText, changed());
        EXPECT_EQ(outcome.code, failure_code::kDocumentFailed);
        EXPECT_EQ(handed_.size(), 2001u);
        if (kind == Output::File) {
            EXPECT_EQ(written_, "kept\n");
        }
    }
}

}  // namespace
