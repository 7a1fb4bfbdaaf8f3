// SPDX-License-Identifier: Apache-2.0
// Cutting terminated records out of the input: the block-wise reader must give
// exactly what reading byte by byte gives, at every block boundary.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "failure/Failure.h"
#include "io/ByteSource.h"
#include "legacy_to_xml/RecordReader.h"

namespace {

// One result of a read: a record (length >= 0) or a negative status.
struct Read {
    // The record's length, or -1 at the end of the input, or -3 for a record that does not fit the
    // capacity; with a negative status, bytes stays empty.
    std::int32_t status;
    std::string bytes;
    bool operator==(const Read&) const = default;
};

// Lets a failed comparison print its reads. The cast to unsigned char matters where char is
// signed: 0xE9 would otherwise be negative and count as a control byte.
std::ostream& operator<<(std::ostream& os, const Read& r) {
    os << r.status << ":";
    for (const char byte : r.bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x20)
            os << "\\x" << std::hex << int(c) << std::dec;
        else
            os << c;
    }
    return os;
}

// The byte-by-byte reading, step by step, as the record format defines it.
std::vector<Read> referenceReads(const std::string& input, const char (&t)[2], std::int32_t capacity) {
    std::vector<Read> reads;
    std::size_t pos = 0;
    for (;;) {
        std::vector<char> record(static_cast<std::size_t>(capacity), 0);
        std::int32_t length = 0;
        bool end = false;
        std::int32_t status;
        for (;;) {
            // The end of the input counts as one more byte that is not stored: length grows, its
            // place stays zero, and the cut below can take one byte off in both cases.
            bool atEnd = pos >= input.size();
            if (!atEnd) record[static_cast<std::size_t>(length)] = input[pos++];
            ++length;
            bool ended = atEnd;
            if (!ended) {
                // A zero second byte marks a terminator of one byte.
                if (t[1] == 0)
                    ended = record[static_cast<std::size_t>(length - 1)] == t[0];
                else
                    ended = length >= 2 && record[static_cast<std::size_t>(length - 2)] == t[0] &&
                            record[static_cast<std::size_t>(length - 1)] == t[1];
            }
            // Tested only after the terminator, so a terminator in the last place still fits: with
            // capacity 8, "1234567" and a line feed end at length 8 and give 7.
            if (!ended && length == capacity) {
                status = -3;
                break;
            }
            if (!ended) continue;
            record[static_cast<std::size_t>(--length)] = 0;
            // With a two-byte terminator the first byte goes too. At the end of the input this
            // also drops a final lone CR: "abc\r" reaches length 5, then 4, then 3. Only one CR is
            // taken, so "ab\r\r\n" keeps the other.
            if (t[1] != 0 && length > 0 && record[static_cast<std::size_t>(length - 1)] == t[0])
                record[static_cast<std::size_t>(--length)] = 0;
            end = atEnd;
            // An empty record is the end only when the input ran out with it; an empty line before
            // that is a record of length 0. A last record without terminator is returned first,
            // and -1 follows on the next turn.
            status = end && length == 0 ? -1 : length;
            break;
        }
        reads.push_back({status, status >= 0 ? std::string(record.data(), static_cast<std::size_t>(status)) : ""});
        if (status < 0) return reads;
    }
}

// Reads the same input through ByteSource and lists the results in the form of referenceReads, so
// that the two lists can be compared whole.
std::vector<Read> bufferedReads(const std::string& input, const char (&t)[2], std::int32_t capacity,
                                std::size_t blockSize) {
    std::vector<Read> reads;
    ByteSource buffer = ByteSource::fromMemory(input, blockSize);
    // One byte more than the capacity handed over, so that the zero check below also covers the
    // place just past it.
    std::vector<char> record(static_cast<std::size_t>(capacity) + 1, 0);
    // The bound turns a reader that stops giving a negative status into a failed comparison
    // instead of an endless test.
    for (int guard = 0; guard < 100000; ++guard) {
        // Cleared before each read, so whatever the check finds behind the record was put there by
        // this read, a terminator for example.
        std::memset(record.data(), 0, record.size());
        const std::int32_t status = RecordReader::readStatus(buffer.readTerminated(record.data(), capacity, t));
        if (status >= 0) {
            // Nothing may be left behind the record.
            for (std::size_t i = static_cast<std::size_t>(status); i < record.size(); ++i)
                EXPECT_EQ(record[i], 0) << "byte " << i << " after a record of " << status;
        }
        reads.push_back({status, status >= 0 ? std::string(record.data(), static_cast<std::size_t>(status)) : ""});
        if (status < 0) break;
    }
    return reads;
}

// The record reader's own reading, on a text in memory: the format operations are
// not used here.
class TerminatedReader : public RecordReader {
public:
    // The name "input" is what the Location line of a failure shows for this text.
    TerminatedReader(const std::string& input, std::size_t blockSize) {
        useInput(ByteSource::fromMemory(input, blockSize), "input");
    }
    std::string_view getRecordTag() override { fail("no tags here"); }
    void parseRecord(const DescriptionElement&) override { fail("no cells here"); }
    std::int32_t readRecord() override { return readRecordVariableLength(); }
};

// Terminators are arrays of exactly two bytes, the second zero when there is only one. Case and
// Limit hold references to these constants, not copies.
constexpr char kLF[2] = {'\n', 0};
constexpr char kCRLF[2] = {'\r', '\n'};
constexpr char kBar[2] = {'|', 0};

struct Case {
    const char* name;
    std::string input;
    const char (&terminator)[2];
    std::vector<Read> expected;
};

// The expected lists are written by hand and checked against the reference as well, which gives
// the random test below a reference that has been tested itself.
TEST(ReadRecordVariableLength, RecordsAndEndsOfInputAtEveryBlockSize) {
    const std::vector<Case> cases = {
        {"empty file", "", kLF, {{-1, ""}}},
        {"last record without terminator", "ab\ncd", kLF, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
        {"file ending with a terminator", "ab\ncd\n", kLF, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
        {"empty line inside", "ab\n\ncd\n", kLF, {{2, "ab"}, {0, ""}, {2, "cd"}, {-1, ""}}},
        {"only a terminator", "\n", kLF, {{0, ""}, {-1, ""}}},
        {"one-byte other terminator", "a|b||", kBar, {{1, "a"}, {1, "b"}, {0, ""}, {-1, ""}}},
        {"carriage return kept with LF", "ab\r\ncd", kLF, {{3, "ab\r"}, {2, "cd"}, {-1, ""}}},
        {"CRLF records", "ab\r\ncd\r\n", kCRLF, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
        {"lone LF is data with CRLF", "a\nb\r\nc", kCRLF, {{3, "a\nb"}, {1, "c"}, {-1, ""}}},
        {"final lone CR dropped", "abc\r", kCRLF, {{3, "abc"}, {-1, ""}}},
        {"lone CR inside is data", "a\rb\r\n", kCRLF, {{3, "a\rb"}, {-1, ""}}},
        {"CR CR LF keeps one CR", "ab\r\r\n", kCRLF, {{3, "ab\r"}, {-1, ""}}},
        {"empty CRLF record", "\r\n\r\nx", kCRLF, {{0, ""}, {0, ""}, {1, "x"}, {-1, ""}}},
        {"lone CR file", "\r", kCRLF, {{-1, ""}}},
        {"LF first then CRLF", "\n\r\n", kCRLF, {{1, "\n"}, {-1, ""}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(referenceReads(c.input, c.terminator, 64), c.expected) << c.name << " (reference)";
        // Block size 1 splits each CR LF pair, 3 splits the first one of "ab\r\ncd\r\n", and 4096
        // holds each input whole.
        for (std::size_t block : {1u, 2u, 3u, 5u, 4096u})
            EXPECT_EQ(bufferedReads(c.input, c.terminator, 64, block), c.expected) << c.name << ", block " << block;
    }
}

TEST(ReadRecordVariableLength, LongestRecordAndOverflowAtTheCapacity) {
    // With capacity 8: seven data bytes and a one-byte terminator fit; eight do not.
    // Before a two-byte terminator only six data bytes fit.
    struct Limit {
        std::string input;
        const char (&terminator)[2];
        std::vector<Read> expected;
    };
    // The end of the input takes one place, as a one-byte terminator does, so "1234567" fits at
    // the end even with CR LF. With a CR behind it the eight places are full before the end is
    // seen, which gives -3.
    const std::vector<Limit> limits = {
        {"1234567\nx", kLF, {{7, "1234567"}, {1, "x"}, {-1, ""}}},
        {"1234567", kLF, {{7, "1234567"}, {-1, ""}}},
        {"12345678\n", kLF, {{-3, ""}}},
        {"123456\r\n", kCRLF, {{6, "123456"}, {-1, ""}}},
        {"1234567\r\n", kCRLF, {{-3, ""}}},
        {"1234567", kCRLF, {{7, "1234567"}, {-1, ""}}},
        {"1234567\r", kCRLF, {{-3, ""}}},
    };
    for (const Limit& l : limits) {
        EXPECT_EQ(referenceReads(l.input, l.terminator, 8), l.expected) << l.input << " (reference)";
        // Blocks one below, equal to and one above the capacity, besides the extremes.
        for (std::size_t block : {1u, 3u, 7u, 8u, 9u, 4096u})
            EXPECT_EQ(bufferedReads(l.input, l.terminator, 8, block), l.expected) << l.input << ", block " << block;
    }
}

TEST(ReadRecordVariableLength, RandomInputsMatchTheByteByByteReading) {
    // Inputs made of few distinct bytes, so that terminators, lone first bytes and
    // long records all occur, split at every kind of block boundary.
    std::mt19937 random(20240115);
    // The fixed seed and the plain remainder give the same inputs in each run, so a reported round
    // can be repeated.
    const char alphabet[] = {'a', 'b', '\r', '\n', '|'};
    for (int round = 0; round < 300; ++round) {
        std::string input;
        std::size_t size = random() % 60;
        for (std::size_t i = 0; i < size; ++i) input.push_back(alphabet[random() % sizeof alphabet]);
        // Capacities from 2 to 13 against inputs of up to 59 bytes make overflows frequent; 2 is
        // the least that holds a two-byte terminator.
        const std::int32_t capacity = 2 + static_cast<std::int32_t>(random() % 12);
        const std::size_t block = 1 + random() % 9;
        // Pointers to the arrays keep their size of two in the type, which the reference
        // parameters need.
        for (const auto* t : {&kLF, &kCRLF, &kBar}) {
            std::vector<Read> expected = referenceReads(input, *t, capacity);
            EXPECT_EQ(bufferedReads(input, *t, capacity, block), expected)
                << "round " << round << " capacity " << capacity << " block " << block;
        }
    }
}

// The first record with its line feed takes 16584 bytes, which is the offset the failure gives for
// record 2.
TEST(ReadRecordVariableLength, RecordReaderHolds16583BytesAndRejectsOneMore) {
    // Blocks smaller than a record.
    TerminatedReader reader(std::string(16583, 'x') + "\n" + std::string(16584, 'y') + "\n", 1000);
    EXPECT_EQ(reader.readRecordVariableLength(), 16583);
    EXPECT_EQ(std::string(reader.recordData(), 16583), std::string(16583, 'x'));
    const std::int32_t status = reader.readRecordVariableLength();
    EXPECT_EQ(status, RecordReader::kRecordTooLong);
    EXPECT_EQ(reader.readFailure(status).errorText(),
              "Error - Buffer overflow in RecordReader::readRecordVariableLength\n"
              "Location - input, record 2 at byte offset 16584\n");
}

// The second read reuses the buffer of the first: without clearing, "cdefgh" would still stand
// behind "xy". Reading on past the end keeps giving the end of the input.
TEST(ReadRecordVariableLength, ShorterRecordAfterLongerOneLeavesNoOldBytes) {
    TerminatedReader reader("abcdefgh\nxy\n", 3);
    EXPECT_EQ(reader.readRecordVariableLength(), 8);
    EXPECT_EQ(reader.readRecordVariableLength(), 2);
    EXPECT_EQ(std::string(reader.recordData(), 9), std::string("xy\0\0\0\0\0\0\0", 9));
    EXPECT_EQ(reader.readRecordVariableLength(), RecordReader::kEndOfInput);
    EXPECT_EQ(reader.readRecordVariableLength(), RecordReader::kEndOfInput);
}

TEST(ReadRecordVariableLength, HardReadFailureIsReportedAsStreamFailure) {
    // Reading the process's own memory at offset 0 fails with an error, not with the
    // end of the file.
    ByteSource buffer;
    // Opening succeeds here and only the read fails, which is what the test needs; where the file
    // cannot be opened, the test is skipped.
    if (!buffer.open("/proc/self/mem", 16)) GTEST_SKIP() << "no /proc/self/mem here";
    char record[8] = {};
    const IoResult<ByteSource::Cut> cut = buffer.readTerminated(record, 8, kLF);
    EXPECT_FALSE(cut);
    EXPECT_NE(cut.error().number, 0);
}

}  // namespace
