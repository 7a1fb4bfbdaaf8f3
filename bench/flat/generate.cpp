// SPDX-License-Identifier: Apache-2.0
// Writes a flat file of invoices in the layout of examples/flat/InvoiceFixed.xml
// (fixed records of 80 bytes) or examples/flat/InvoiceCRLF.xml (records ended by
// CR LF), with deterministic pseudo-random content.
//
//   generate <output> fixed|crlf <documents> <lines per document>
//
// The bytes are those Toskel writes for the same documents, so a Lirran-Toskel
// round trip gives the file back unchanged.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A linear congruential generator with a fixed start state, so each run gives the same sequence.
// Every call advances the state: adding, dropping or moving one changes the content generated
// after it.
struct Random {
    unsigned long long state = 0x2545F4914F6CDD1DULL;
    unsigned next(unsigned bound) {
        // Unsigned overflow wraps and is part of the step. The shift takes the upper bits, as the
        // low bits of such a generator repeat after short periods. The result lies in 0 to bound -
        // 1, so bound must not be 0.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>((state >> 33) % bound);
    }
};

// One record being built. A fixed one starts as 80 blanks, so columns without a field stay blank;
// the other kind starts empty and grows with its fields, which makes a header 72 bytes long before
// its CR LF.
class Record {
public:
    Record(bool fixed, const char* tag) : fixed_(fixed), bytes_(fixed ? 80 : 0, ' ') { put(0, tag, 3); }
    // Text, left-justified and padded with blanks.
    void text(std::size_t offset, std::size_t length, const std::string& value) {
        std::string field = value.substr(0, length);
        field.resize(length, ' ');
        put(offset, field.c_str(), length);
    }
    // A number with `decimals` implied decimal places, right-justified with zeros.
    void number(std::size_t offset, std::size_t length, long long value) {
        // The value must fit into `length` digits, as put copies exactly that many: 42 in 7 places
        // becomes 0000042.
        char digits[64];
        std::snprintf(digits, sizeof digits, "%0*lld", static_cast<int>(length), value);
        put(offset, digits, length);
    }
    void write(std::FILE* out) const {
        std::fwrite(bytes_.data(), 1, bytes_.size(), out);
        if (!fixed_) std::fwrite("\r\n", 1, 2, out);
    }

private:
    void put(std::size_t offset, const char* value, std::size_t length) {
        // A gap between fields would be filled with zero bytes in a CR LF record, so callers set
        // the fields from left to right without gaps. In a fixed record they must end by byte 80
        // to keep its size.
        if (bytes_.size() < offset + length) bytes_.resize(offset + length, '\0');
        std::memcpy(bytes_.data() + offset, value, length);
    }
    bool fixed_;
    std::string bytes_;
};

// Drawn by index with next(8), as is kProducts; kNotes is drawn with next(4). These bounds must
// change together with the tables.
const char* const kCustomers[] = {"Northwind Traders",      "Contoso Pharmaceuticals", "Fabrikam Fine Goods",
                                  "Adventure Works Cycles", "Tailspin Toys",           "Wide World Importers",
                                  "Litware Office Supply",  "Proseware Laboratories"};
const char* const kProducts[] = {"Hex bolt M8 x 40 zinc plated", "Ball bearing 6204 2RS", "Hydraulic hose 1/2 in",
                                 "Cable tie 300 mm black",       "Safety gloves size 9",  "Copper pipe 22 mm x 3 m",
                                 "LED panel 600 x 600 40 W",     "Printer paper A4 80 g"};
const char* const kNotes[] = {"Deliver to gate 4, ring the bell twice", "Partial shipment, balance follows next week",
                              "Price as agreed in the framework contract", "Customer pickup"};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: generate <output> fixed|crlf <documents> <lines per document>\n");
        return 1;
    }
    const bool fixed = std::strcmp(argv[2], "fixed") == 0;
    if (!fixed && std::strcmp(argv[2], "crlf") != 0) {
        std::fprintf(stderr, "format must be fixed or crlf\n");
        return 1;
    }
    const long documents = std::atol(argv[3]);
    const long lines = std::atol(argv[4]);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // Static because the stream keeps using this buffer until fclose; it has to be set before the
    // first write.
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    Random random;
    for (long d = 1; d <= documents; ++d) {
        const unsigned customer = random.next(8);
        const int month = 1 + static_cast<int>(random.next(12));
        const int day = 1 + static_cast<int>(random.next(28));
        char number[32], id[32], date[32], due[32];
        std::snprintf(number, sizeof number, "INV%07ld", d);
        std::snprintf(id, sizeof id, "C%06u", 1000 + customer * 37);
        std::snprintf(date, sizeof date, "2024%02d%02d", month, day);
        // Due on the same day one month later, in another layout: 20240517 becomes 06/17/2024.
        // December stays December, which keeps the year at 2024.
        std::snprintf(due, sizeof due, "%02d/%02d/2024", month == 12 ? 12 : month + 1, day);

        Record header(fixed, "HDR");
        header.text(3, 10, number);
        header.text(13, 8, id);
        header.text(21, 8, date);
        header.text(29, 3, customer % 3 == 0 ? "USD" : "EUR");
        header.text(32, 10, due);
        header.text(42, 30, kCustomers[customer]);
        header.write(out);
        // The count is drawn once, 0 to 2, and runs downwards: with two references, document 1
        // gets CON with PO-45001-2, then PO with PO-45001-1.
        for (unsigned r = random.next(3); r > 0; --r) {
            Record reference(fixed, "REF");
            char value[32];
            std::snprintf(value, sizeof value, "PO-%ld-%u", 45000 + d, r);
            reference.text(3, 3, r == 1 ? "PO" : "CON");
            reference.text(6, 20, value);
            reference.write(out);
        }
        long long total = 0, taxTotal = 0;
        for (long l = 1; l <= lines; ++l) {
            const unsigned product = random.next(8);
            const long long quantity = 1 + random.next(500);
            const long long price = 50 + random.next(250000);  // cents
            const long long amount = quantity * price;
            char code[16];
            std::snprintf(code, sizeof code, "P-%05u-%02u", 10000 + product * 113, product);
            Record line(fixed, "LIN");
            line.number(3, 4, l % 10000);
            line.text(7, 12, code);
            line.text(19, 30, kProducts[product]);
            line.number(49, 7, quantity);
            line.number(56, 9, price);
            line.number(65, 11, amount);
            line.write(out);
            total += amount;
            if (random.next(4) != 0) {
                const long long rate = random.next(2) ? 1900 : 700;  // 19.00 %, 7.00 %
                // The rate is in hundredths of a percent, hence 10000. The division drops the
                // fraction: 10050 cents at 1900 give 1909. The trailer sums these cut amounts, so
                // it agrees with the TAX records.
                const long long tax = amount * rate / 10000;
                Record taxRecord(fixed, "TAX");
                taxRecord.text(3, 4, rate == 1900 ? "VAT" : "VATR");
                taxRecord.number(7, 5, rate);
                taxRecord.number(12, 11, tax);
                taxRecord.write(out);
                taxTotal += tax;
            }
            if (random.next(6) == 0) {
                Record note(fixed, "NTE");
                note.text(3, 60, kNotes[random.next(4)]);
                note.write(out);
            }
        }
        Record trailer(fixed, "TOT");
        trailer.number(3, 5, lines);
        trailer.number(8, 13, total);
        trailer.number(21, 11, taxTotal);
        trailer.write(out);
    }
    // Bytes still in the buffer are written here, so a full disk may show up only now.
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
