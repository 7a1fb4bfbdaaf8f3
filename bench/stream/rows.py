#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes a CSV file in the form Pallix writes: every value in double quotes (quotes
inside doubled), empty fields empty, the last field never empty, CR LF line ends. So a
Quorrel-Pallix round trip gives the file back byte for byte.

usage: rows.py OUTPUT MEGABYTES
"""
import random
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, target = sys.argv[1], int(float(sys.argv[2]) * 1024 * 1024)
    rng = random.Random(20260102)
    words = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet"]

    def quoted(text):
        return '"' + text.replace('"', '""') + '"'

    pool = []
    for n in range(5000):
        fields = [
            quoted(str(100000 + n)),
            quoted(rng.choice(words)),
            quoted("%s, %s" % (rng.choice(words).title(), rng.choice(words).title())),
            quoted("%d.%02d" % (rng.randrange(10000), rng.randrange(100))),
            "" if rng.random() < 0.3 else quoted(rng.choice(words)),
            quoted('said "%s" twice' % rng.choice(words)),
            quoted("  %s  " % " ".join(rng.choice(words) for _ in range(rng.randrange(1, 6)))),
            quoted(rng.choice(words) + "-" + rng.choice(words)),
        ]
        pool.append((",".join(fields) + "\r\n").encode("ascii"))
    written = 0
    with open(path, "wb", buffering=1 << 20) as out:
        while written < target:
            chunk = b"".join(rng.choice(pool) for _ in range(10000))
            out.write(chunk)
            written += len(chunk)


main()
