#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the hostile inputs of the limits benchmark for one reading program.

usage: generate.py PROGRAM KIND OUTPUT [COUNT]

PROGRAM is Sember (examples/csv/OrderLinesSingle.xml), Toskel (examples/flat/
InvoiceFixed.xml) or Pallix (Row/Column); KIND is one of
  blanks    COUNT megabytes of blanks between two records (default 1024), into the file OUTPUT
  fields    one record of COUNT empty fields (default 10,000,000), into the file OUTPUT
  nested    COUNT elements nested inside a record's field (default 1,000,000), into the file OUTPUT
  names     COUNT documents (default 1,000), each with 1,000 names no other document has
            (attributes of its records, 100 on each of 10), into the directory OUTPUT
"""
import os
import sys

# For each program: the document around its records, a record, and the record with
# CONTENT in the place of its fields.
FORMS = {
    "Sember": ("<OrderLines>\n", "</OrderLines>\n",
               "<OrderLine{attributes}><CustomerID>C1001</CustomerID><OrderNumber>SO-1</OrderNumber>"
               "<LineNumber>1</LineNumber></OrderLine>\n",
               "<OrderLine>{content}</OrderLine>\n", "CustomerID"),
    "Toskel": ("<Invoice>\n<Header><InvoiceNumber>INV0000001</InvoiceNumber></Header>\n", "</Invoice>\n",
               "<LineItem><Line{attributes}><LineNumber>1</LineNumber><ProductCode>P-1</ProductCode></Line>"
               "</LineItem>\n",
               "<LineItem><Line>{content}</Line></LineItem>\n", "Description"),
    "Pallix": ("<CSVFile>\n", "</CSVFile>\n",
               "<Row{attributes}><Column01>a</Column01><Column02>b</Column02></Row>\n",
               "<Row>{content}</Row>\n", "Column01"),
}


def record(form, attributes=""):
    return form[2].format(attributes=attributes)


def write_blanks(out, megabytes):
    block = b" " * (1 << 20)
    for _ in range(megabytes):
        out.write(block)


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in FORMS:
        sys.exit(__doc__)
    program, kind, output = sys.argv[1:4]
    count = int(sys.argv[4]) if len(sys.argv) > 4 else None
    form = FORMS[program]
    head, tail, field = form[0], form[1], form[4]
    if kind == "names":
        os.makedirs(output, exist_ok=True)
        for document in range(count or 1000):
            records = ""
            for r in range(10):
                names = "".join(' d%dn%d=""' % (document, r * 100 + i) for i in range(100))
                records += record(form, names)
            with open(os.path.join(output, "doc%04d.xml" % document), "w") as out:
                out.write(head + records + tail)
        return
    before, after = (part.encode() for part in form[3].split("{content}"))
    with open(output, "wb", buffering=1 << 20) as out:
        out.write((head + record(form)).encode())
        if kind == "blanks":
            write_blanks(out, count or 1024)
        elif kind == "fields":
            chunk = ("<%s/>" % field).encode() * 1000
            out.write(before)
            for _ in range((count or 10000000) // 1000):
                out.write(chunk)
            out.write(after)
        elif kind == "nested":
            depth = count or 1000000
            out.write(before + ("<%s>" % field).encode())
            out.write(b"<N>" * depth + b"</N>" * depth)
            out.write(("</%s>" % field).encode() + after)
        else:
            sys.exit(__doc__)
        out.write((record(form) + tail).encode())


if __name__ == "__main__":
    main()
