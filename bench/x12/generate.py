#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes a large valid X12 4010 interchange of purchase orders (850) for the example
description examples/x12/QUELLBROOK-PO-850-004010.xml.

usage: generate.py OUTPUT.x12 [ORDERS] [LINES]

ORDERS (default 32000) purchase orders of about 44 segments each (with LINES, of LINES
item lines of four segments each), in one functional group, with correct envelope counts
and control numbers and a line feed after every segment terminator. Deterministic for
given arguments.
"""
import random
import sys


def purchase_order(rnd, number, lines=None):
    lines = lines if lines is not None else 3 + number % 6
    segments = [
        "BEG*00*SA*QB-%06d**2024%02d%02d" % (number, 1 + number % 12, 1 + number % 28),
        "CUR*BY*USD",
        "REF*DP*%03d*HARDWARE*19>EAST" % (100 + number % 50),
        "REF*IA*%05d" % (40000 + number % 1000),
        "PER*BD*HELGA MARSH*TE*6145550142*EM*HMARSH@QUELLBROOK.EXAMPLE",
        "FOB*PP*DE*DESTINATION",
        "ITD*01*3*2**10**30*****2% 10 NET 30",
        "DTM*010*20240318",
        "DTM*002*20240325*090000",
        "TD5*B*2*BRFQ*M*BRINDLE FREIGHT",
        "N9*L1*SPECIAL INSTRUCTIONS",
        "MSG*DELIVER TO DOCK 4 BETWEEN 08:00 AND 15:00 MONDAY TO FRIDAY ONLY",
        "N1*ST*QUELLBROOK SUPPLY DC EAST*92*DC04",
        "N3*1800 HARLOW INDUSTRIAL PKWY*BUILDING C",
        "N4*COLUMBUS*OH*43219*US",
        "N1*BT*QUELLBROOK SUPPLY CO*92*QB001",
        "N3*PO BOX 4410",
        "N4*COLUMBUS*OH*43216*US",
        "N1*SU*TORVALE INDUSTRIES*92*TV7781",
    ]
    quantity_total = 0
    for line in range(1, lines + 1):
        quantity = rnd.randint(1, 500)
        quantity_total += quantity
        segments += [
            "PO1*%d*%d*EA*%d.%02d**VN*TV-%05d*BP*QB-%06d"
            % (line, quantity, rnd.randint(1, 300), rnd.randint(0, 99), rnd.randint(0, 99999), rnd.randint(0, 999999)),
            "CTP**RES*%d.%02d*1*EA" % (rnd.randint(1, 400), rnd.randint(0, 99)),
            "PID*F****STAINLESS WORM GEAR HOSE CLAMP %d IN 304 STEEL BAND" % rnd.randint(1, 9),
            "PO4*12*1*EA*CTN25",
        ]
    segments += ["CTT*%d*%d" % (lines, quantity_total), "AMT*TT*%d.%02d" % (rnd.randint(100, 99999), rnd.randint(0, 99))]
    return segments


def main():
    path = sys.argv[1]
    orders = int(sys.argv[2]) if len(sys.argv) > 2 else 32000
    lines = int(sys.argv[3]) if len(sys.argv) > 3 else None
    rnd = random.Random(4721)
    with open(path, "w", newline="") as out:
        out.write("ISA*00*          *00*          *ZZ*QUELLBROOK     *ZZ*TORVALE        "
                  "*240314*0915*U*00401*000004721*0*T*>~\n")
        out.write("GS*PO*QUELLBROOK*TORVALE*20240314*0915*1001*X*004010~\n")
        for number in range(1, orders + 1):
            # Five digits, so that the documents Vastrin names by them sort in this order.
            control = "%05d" % number
            segments = purchase_order(rnd, number, lines)
            out.write("ST*850*%s~\n" % control)
            for segment in segments:
                out.write(segment + "~\n")
            out.write("SE*%d*%s~\n" % (len(segments) + 2, control))
        out.write("GE*%d*1001~\n" % orders)
        out.write("IEA*1*000004721~\n")


if __name__ == "__main__":
    main()
