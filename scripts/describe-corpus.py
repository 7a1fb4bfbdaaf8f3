#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Runs Describe on the public X12 files and on the CSV suites with a header line, and the
converters with what it wrote, and prints a table of the outcomes.

Usage:
  scripts/describe-corpus.py --bin build/bin [CORPUS]

  CORPUS    the corpus directory, holding x12/ and csv/; default ../shared/corpus beside
            this checkout
  --locale  locale the programs run in (default C.UTF-8)

X12, per file:
  hand      Vastrin -v with the hand-written example description of the file's kinds
            (copied under the name the file asks for), where there is one: ok or the
            first error line; "-" where no example describes the kind
  describe  Describe x12 on the file alone: ok or its error
  vastrin   Vastrin -v with the generated descriptions
  ostrel    Ostrel -v per group directory and kind with the generated description, and
            the segments between each ST and SE compared with the input's, up to the
            blanks around values and the empty elements and components at the end of a
            segment, which the documented rules drop: "same", or how many differ
CSV, per sample whose first line names the columns:
  describe  Describe csv
  round     Caddow -v with the description, Sember -v back, and the values of both
            files compared (read with the dialect the description names): "same", "same
            up to blanks" (text cells trim them), or the first difference
Needs python3 and nothing outside this repository and the corpus. Exits with 0 whatever
the programs do.
"""

import argparse
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TIMEOUT = 300


def run(program, args, env, cwd=None):
    try:
        done = subprocess.run([str(program)] + [str(a) for a in args], capture_output=True, env=env, cwd=cwd,
                              timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return 1, "", "timed out"
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def first_error(out, err):
    for line in (err + out).splitlines():
        if line.startswith("Error") or "Error" in line.split(" ")[0:2] or line.startswith("Failure") or \
                "not in" in line or line.startswith("Validation") or line.startswith("Parsing"):
            return line.strip()[:110]
    lines = [l for l in err.splitlines() if l.strip()]
    return (lines[0] if lines else "failed")[:110]


# ----------------------------------------------------------------------------- X12

def interchanges(data):
    """The segments of each interchange: (element separator, component separator, segments)."""
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    pos = 0
    while True:
        while pos < len(data) and data[pos:pos + 1] in (b"\r", b"\n"):
            pos += 1
        if data[pos:pos + 3] != b"ISA" or len(data) < pos + 106:
            return
        isa = data[pos:pos + 106]
        element, component, terminator = isa[3:4], isa[104:105], isa[105:106]
        pos += 106
        segments = []
        while pos < len(data):
            while pos < len(data) and data[pos:pos + 1] in (b"\r", b"\n") and \
                    data[pos:pos + 1] not in (element, component, terminator):
                pos += 1
            end = data.find(terminator, pos)
            end = len(data) if end < 0 else end
            segment = data[pos:end]
            pos = end + 1
            segments.append(segment)
            if segment.startswith(b"IEA"):
                break
        yield element, component, segments


def groups_of(path):
    """Every functional group in order: (GS02, GS01, GS08, [(ST01, ST02, [segments])])
    with each segment as a list of elements, each a list of components."""
    result = []
    for element, component, segments in interchanges(path.read_bytes()):
        group = None
        current = None
        for segment in segments:
            fields = segment.split(element)
            tag = fields[0].decode("latin-1")
            if tag == "GS" and len(fields) > 8:
                group = (fields[2].decode("latin-1"), fields[1].decode("latin-1"), fields[8].decode("latin-1"), [])
                result.append(group)
            elif tag == "ST" and group is not None:
                current = (fields[1].decode("latin-1"), fields[2].decode("latin-1").strip(), [])
            elif tag == "SE" and current is not None:
                group[3].append(current)
                current = None
            elif current is not None:
                current[2].append(normalised(fields, component))
    return result


def normalised(fields, component):
    """A segment as the programs give it back: values without blanks around them, no
    empty elements or components at the end."""
    elements = []
    for field in fields[1:]:
        parts = [p.strip(bytes(range(0, 33))).decode("latin-1") for p in field.split(component)]
        while parts and parts[-1] == "":
            parts.pop()
        elements.append(parts)
    while elements and not elements[-1]:
        elements.pop()
    return [fields[0].decode("latin-1")] + [tuple(e) for e in elements]


def group_directories(groups):
    seen = {}
    names = []
    for gs02, gs01, gs08, sets in groups:
        name = gs02 + gs01
        seen[name] = seen.get(name, 0) + 1
        names.append(name + ("" if seen[name] == 1 else "." + str(seen[name])))
    return names


def hand_descriptions(groups, directory):
    """Copies of the example descriptions under the names the groups ask for; the kinds
    that have one."""
    examples = ROOT / "examples" / "x12"
    schema = str(ROOT / "schemas" / "FileDescription.xsd")
    found = set()
    for gs02, gs01, gs08, sets in groups:
        for st01, st02, segments in sets:
            for example in examples.glob(f"*-{gs01}-{st01}-{gs08}.xml"):
                text = example.read_text(encoding="utf-8").replace("../../schemas/FileDescription.xsd", schema)
                (directory / f"{gs02}-{gs01}-{st01}-{gs08}.xml").write_text(text, encoding="utf-8")
                found.add((gs02, gs01, st01, gs08))
    return found


def x12_case(path, bin_dir, env, work):
    row = {"file": path.name}
    groups = groups_of(path)
    kinds = sorted({(g[0], g[1], s[0], g[2]) for g in groups for s in g[3]})
    row["kinds"] = ", ".join(f"{k[2]} {k[3]}" for k in kinds) or "-"

    hand = work / "hand"
    hand.mkdir()
    covered = hand_descriptions(groups, hand)
    if covered and covered == set(kinds):
        out = work / "hand-out"
        out.mkdir()
        for xsd in (ROOT / "examples" / "x12").glob("TS*.xsd"):
            shutil.copy(xsd, out)
        code, o, e = run(bin_dir / "Vastrin", [path, out, str(hand) + "/", "-v"], env)
        row["hand"] = "ok" if code == 0 else first_error(o, e)
    else:
        row["hand"] = "-"

    generated = work / "gen"
    generated.mkdir()
    code, o, e = run(bin_dir / "Describe", ["x12", str(generated) + "/", path], env)
    row["describe"] = "ok" if code == 0 else first_error(o, e)
    if code != 0:
        row["vastrin"] = row["ostrel"] = "-"
        return row
    out = work / "out"
    out.mkdir()
    code, o, e = run(bin_dir / "Vastrin", [path, out, str(generated) + "/", "-v"], env)
    row["vastrin"] = "ok" if code == 0 else first_error(o, e)
    if code != 0:
        row["ostrel"] = "-"
        return row

    home = work / "home"
    home.mkdir()
    shutil.copy(ROOT / "examples" / "x12" / "EDIControl.xml", home)
    ostrel_env = dict(env, TAVHOME=str(home))
    differing = 0
    total = 0
    problems = []
    for (gs02, gs01, gs08, sets), directory in zip(groups, group_directories(groups)):
        for st01 in sorted({s[0] for s in sets}):
            originals = sorted((s for s in sets if s[0] == st01), key=lambda s: s[1])
            inputs = work / f"in-{directory}-{st01}"
            inputs.mkdir()
            for document in sorted((out / directory).glob(f"TS{st01}*.xml")):
                shutil.copy(document, inputs)
            back = work / f"back-{directory}-{st01}.x12"
            code, o, e = run(bin_dir / "Ostrel", [inputs, back, generated / f"{gs02}-{gs01}-{st01}-{gs08}.xml", "-v"],
                             ostrel_env)
            if code != 0:
                problems.append(first_error(o, e))
                continue
            written = [s for g in groups_of(back) for s in g[3]]
            for original, again in zip(originals, written):
                total += 1
                if original[2] != again[2]:
                    differing += 1
            if len(written) != len(originals):
                problems.append(f"{len(written)} of {len(originals)} sets written")
    if problems:
        row["ostrel"] = problems[0]
    else:
        row["ostrel"] = "same" if differing == 0 else f"{differing} of {total} sets differ"
    return row


# ----------------------------------------------------------------------------- CSV

def csv_samples(corpus):
    """(name, bytes) of every sample whose first line names its columns."""
    samples = []
    spectrum = corpus / "csv" / "csv-spectrum" / "csvs"
    for path in sorted(spectrum.glob("*.csv")):
        samples.append((f"csv-spectrum/{path.name}", path.read_bytes()))
    papa = corpus / "csv" / "papaparse"
    for name in ("sample-header.csv", "long-sample.csv", "sample.csv", "utf-8-bom-sample.csv"):
        path = papa / "sample-files" / name
        if path.exists():
            samples.append((f"papaparse/{name}", path.read_bytes()))
    tests = papa / "parse_tests.json"
    if tests.exists():
        for index, test in enumerate(json.loads(tests.read_text(encoding="utf-8"))):
            config = test.get("config") or {}
            if config.get("header") and isinstance(test.get("input"), str) and \
                    set(config) <= {"header", "delimiter", "newline"} and config.get("delimiter", ",") in ",;\t|":
                samples.append((f"papaparse/parse-{index:02d}", test["input"].encode("utf-8")))
    return samples


def dialect_of(description):
    text = description.read_text(encoding="utf-8")
    def value(name):
        return re.search(name + r' value="([^"]*)"', text).group(1)
    codes = {"09": "\t", "22": '"', "27": "'"}
    delimiter = value("ColumnDelimiter")
    quote = value("TextDelimiter")
    return codes.get(delimiter, delimiter), codes.get(quote, quote)


def rows_of(data, delimiter, quote):
    text = data.decode("utf-8", "replace").lstrip("\ufeff")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, quotechar=quote, strict=False))
    return [[v for v in r] for r in rows]


def trimmed(rows):
    blanks = "".join(chr(c) for c in range(33))
    out = []
    for row in rows:
        values = [v.strip(blanks) for v in row]
        while values and values[-1] == "":
            values.pop()
        out.append(values)
    return out


def csv_case(name, data, bin_dir, env, work):
    row = {"sample": name}
    sample = work / "sample.csv"
    sample.write_bytes(data)
    description = work / "Sample.xml"
    code, o, e = run(bin_dir / "Describe", ["csv", sample, description], env)
    row["describe"] = "ok" if code == 0 else first_error(o, e)
    if code != 0:
        row["round"] = "-"
        return row
    out = work / "out"
    out.mkdir()
    code, o, e = run(bin_dir / "Caddow", [sample, out, description, "-v"], env)
    if code != 0:
        row["round"] = "Caddow: " + first_error(o, e)
        return row
    back = work / "back.csv"
    code, o, e = run(bin_dir / "Sember", [out, back, description, "-v"], env)
    if code != 0:
        row["round"] = "Sember: " + first_error(o, e)
        return row
    delimiter, quote = dialect_of(description)
    before = rows_of(data, delimiter, quote)
    after = rows_of(back.read_bytes(), delimiter, quote)
    strip_end = lambda rows: [r[:max([i + 1 for i, v in enumerate(r) if v != ""] or [0])] for r in rows]
    if strip_end(before) == strip_end(after):
        row["round"] = "same"
    elif trimmed(before) == trimmed(after):
        row["round"] = "same up to blanks"
    else:
        for number, (a, b) in enumerate(zip(trimmed(before), trimmed(after)), 1):
            if a != b:
                row["round"] = f"row {number} differs: {a!r} / {b!r}"[:110]
                break
        else:
            row["round"] = f"{len(before)} rows, {len(after)} back"
    return row


# ----------------------------------------------------------------------------- main

def table(rows, columns):
    widths = [max(len(c), *(len(r.get(c, "")) for r in rows)) for c in columns]
    print("| " + " | ".join(c.ljust(w) for c, w in zip(columns, widths)) + " |")
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print("| " + " | ".join(r.get(c, "").replace("|", "\\|").ljust(w) for c, w in zip(columns, widths)) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--locale", default="C.UTF-8")
    parser.add_argument("corpus", nargs="?", default=str(ROOT.parent.parent / "shared" / "corpus"))
    options = parser.parse_args()
    bin_dir = Path(options.bin).resolve()
    corpus = Path(options.corpus)
    env = dict(os.environ, LC_ALL=options.locale)

    x12_rows = []
    for path in sorted((corpus / "x12").iterdir()):
        if path.suffix not in (".edi", ".txt"):
            continue
        with tempfile.TemporaryDirectory() as work:
            x12_rows.append(x12_case(path, bin_dir, env, Path(work)))
    print("X12 (use 3)\n")
    table(x12_rows, ["file", "kinds", "hand", "describe", "vastrin", "ostrel"])

    csv_rows = []
    for name, data in csv_samples(corpus):
        with tempfile.TemporaryDirectory() as work:
            csv_rows.append(csv_case(name, data, bin_dir, env, Path(work)))
    print("\nCSV (use 2)\n")
    table(csv_rows, ["sample", "describe", "round"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
