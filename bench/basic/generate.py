#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes a large CSV file for the Quorrel/Pallix benchmark.

usage: generate.py OUTPUT [MEGABYTES]   (default 100)

Ten columns per line: plain numbers and words, quoted fields holding commas and
doubled quotes, and empty fields; CR LF line ends. The content is the same on
every run (fixed seed).
"""
import random
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    target = int(float(sys.argv[2]) * 1024 * 1024) if len(sys.argv) > 2 else 100 * 1024 * 1024
    rng = random.Random(20260101)
    words = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet",
             "kilo", "lima", "mike", "november", "oscar", "papa", "quebec", "romeo", "sierra", "tango"]
    # A pool of prepared lines keeps the generator fast; lines are drawn from it at random.
    pool = []
    for n in range(5000):
        fields = [
            str(100000 + n),
            rng.choice(words),
            '"%s, %s"' % (rng.choice(words).title(), rng.choice(words).title()),
            "%d.%02d" % (rng.randrange(10000), rng.randrange(100)),
            "" if rng.random() < 0.3 else rng.choice(words),
            '"said ""%s"" twice"' % rng.choice(words),
            "%04d-%02d-%02d" % (rng.randrange(1990, 2030), rng.randrange(1, 13), rng.randrange(1, 29)),
            '"  %s  "' % " ".join(rng.choice(words) for _ in range(rng.randrange(1, 6))),
            "" if rng.random() < 0.5 else str(rng.randrange(1000000)),
            rng.choice(words) + "-" + rng.choice(words),
        ]
        pool.append((",".join(fields) + "\r\n").encode("ascii"))
    written = 0
    with open(path, "wb", buffering=1 << 20) as out:
        chunk = []
        while written < target:
            line = pool[rng.randrange(len(pool))]
            chunk.append(line)
            written += len(line)
            if len(chunk) >= 10000:
                out.write(b"".join(chunk))
                chunk.clear()
        out.write(b"".join(chunk))


if __name__ == "__main__":
    main()
