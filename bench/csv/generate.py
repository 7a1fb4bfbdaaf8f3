#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes a large order-lines CSV in the layout of examples/csv/OrderLines.xml.

usage: generate.py OUTPUT.csv MEGABYTES [LINES_PER_ORDER]

Orders of LINES_PER_ORDER lines (default 1300) follow one another, so that a
document break on the order number makes one document per order; customers
change every few orders (at most 20 customers). Deterministic for a given size.
"""
import random
import sys

def main():
    path, megabytes = sys.argv[1], float(sys.argv[2])
    per_order = int(sys.argv[3]) if len(sys.argv) > 3 else 1300
    target = int(megabytes * 1024 * 1024)
    rnd = random.Random(42)
    items = [("WID-%03d" % i, "Widget, type %d" % i) for i in range(50)] + \
            [("BOLT-M%d" % i, 'Hex bolt M%d x 30 "zinc"' % i) for i in range(4, 20)]
    notes = ["", "", "", "Deliver to dock 4", "Gift wrap, please", 'Ask for "Sam"']
    written = 0
    order = 0
    lines = []
    with open(path, "w", newline="") as out:
        while written < target:
            order += 1
            customer = "C%04d" % (1000 + (order // 7) % 20)
            number = "SO-%06d" % order
            day = 1 + order % 28
            date = "202401%02d" % day
            for line in range(1, per_order + 1):
                code, text = rnd.choice(items)
                qty = rnd.randint(1, 500)
                price = rnd.randint(100, 99999)
                note = rnd.choice(notes)
                requested = "02/%02d/2024" % day if line % 3 == 0 else ""
                text_q = '"' + text.replace('"', '""') + '"'
                note_q = ('"' + note.replace('"', '""') + '"') if note else ""
                row = "%s,%s,%s,%d,%s,%s,%s,%s,%d,%d,%d\n" % (
                    customer, number, date, line, code, text_q, note_q, requested, qty, price, qty * price)
                lines.append(row)
                written += len(row)
                if written >= target:
                    break
            if len(lines) > 10000:
                out.write("".join(lines))
                lines.clear()
        out.write("".join(lines))
    print("%s: %d bytes, %d orders" % (path, written, order))

main()
