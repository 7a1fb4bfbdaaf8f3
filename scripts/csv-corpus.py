#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Runs the public CSV suites through the CSV programs and sorts every run by what came out.

Usage:
  scripts/csv-corpus.py --bin build/bin [CORPUS]
  scripts/csv-corpus.py --before /tmp/old/bin --after build/bin [CORPUS]

  CORPUS     the suites' directory; default ../shared/corpus/csv beside this checkout
  --list     also print every selected case (with its record terminator) and every
             skipped case with the reason
  --verbose  also print the rejected runs with their message, and the rules each
             equivalent run needed
  --locale   locale the programs run in (default C.UTF-8; in C the bytes are ISO-8859-1)
  --jobs N   cases run at once (default: the number of processors)

Each selected case runs through (a) Quorrel, (b) Caddow, (c) Quorrel then Pallix and
(d) Caddow then Sember. A run is
  exact       exit status 0 and the values are the expected rows;
  equivalent  exit status 0 and the rows differ only as the programs prescribe (see
              EQUIVALENCE below);
  changed     exit status 0 and any other difference ("changed silently");
  rejected    exit status not 0; "exp." counts the rejections of inputs that the suite
              itself calls malformed (unclosed or misplaced quotes), where refusing is right.
Selected: csv-spectrum (all, the header row counted as a row), papaparse cases whose
settings are ours (default, comma delimiter, double quote, LF or CR LF line end, header
line read as an ordinary first row) and the sample files with stated rows, commons-csv
fixtures without comment options; --list shows every skipped case and why.
Caddow and Sember get a description generated per case: one alphanumeric column per field
of the widest expected row, no document or partner break, comma and double quote, and the
record terminator "W" when every line end outside quoted text in the input is CR LF,
else "U". Needs python3 and nothing outside this repository and the corpus.
The script exits with 0 whatever the programs do.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RUNS = [
    ("a", "Quorrel", "Quorrel (CSV -> Row/Column XML)"),
    ("b", "Caddow", "Caddow (CSV -> XML by description)"),
    ("c", "Quorrel+Pallix", "Quorrel -> Pallix (round trip)"),
    ("d", "Caddow+Sember", "Caddow -> Sember (round trip)"),
]
CLASSES = ["exact", "equivalent", "changed", "rejected"]
PROGRAM_TIMEOUT = 60

EQUIVALENCE = """\
Equivalence rules (a run that passes only through these is "equivalent"):
  trim      Caddow, Caddow -> Sember: the text cells remove the bytes 0x00-0x20 at both
            ends of a value, and a value of such bytes alone becomes empty (no element);
            the expected value is trimmed the same way before it is compared.
  trailing  every program: empty fields at the end of a row carry no element in the
            XML and Pallix/Sember write no delimiters for them; expected and actual rows
            are compared without their trailing empty fields. So an empty line, which
            a suite reads as one empty field, matches the empty row the programs give.
  last-eol  every program: a line end at the very end of the input closes the last
            record and starts none; a suite that reads one more, empty, row after it
            (papaparse) has that last empty row dropped when the input ends with a
            line end.
  spaces    only for a fixture read with the option that ignores blanks around
            fields (commons-csv IgnoreSpaces): blanks (0x20) at both ends of an actual
            value are not counted against it.
Nothing else is allowed: any other difference with exit status 0 is "changed"."""


# ----------------------------------------------------------------------------- cases

class Case:
    def __init__(self, suite, name, title, data, expected, expect_error=False, options=()):
        self.suite = suite
        self.name = name
        self.title = title
        self.data = data                  # input bytes
        self.expected = expected          # list of rows, each a list of str
        self.expect_error = expect_error  # the suite calls the input malformed
        self.options = set(options)       # "spaces": blanks around fields are ignored
        self.terminator = choose_terminator(data)

    def label(self):
        return f"{self.suite}/{self.name}"


def choose_terminator(data):
    """ "W" when every line end outside quoted text is CR LF (and there is one), else "U"."""
    inside = False
    crlf = lf = 0
    for i, byte in enumerate(data):
        if byte == 0x22:
            inside = not inside
        elif byte == 0x0A and not inside:
            if i > 0 and data[i - 1] == 0x0D:
                crlf += 1
            else:
                lf += 1
    return "W" if crlf and not lf else "U"


def load_spectrum(directory, skipped):
    cases = []
    for csv_path in sorted((directory / "csvs").glob("*.csv")):
        name = csv_path.stem
        json_path = directory / "json" / (name + ".json")
        if not json_path.exists():
            skipped.append(("csv-spectrum", name, "no expected JSON"))
            continue
        objects = json.loads(json_path.read_text(encoding="utf-8"))
        data = csv_path.read_bytes()
        if isinstance(objects, dict):
            # location_coordinates: its JSON is one object, not an array, and its phone
            # number is not the one in the CSV (known upstream defect). The object is the
            # one record; the phone number is taken from the CSV's second line, whose
            # first field is plain digits.
            objects = [dict(objects)]
            first_key = next(iter(objects[0]))
            second_line = data.split(b"\n")[1].decode("utf-8", "replace")
            field = second_line.split(",")[0]
            if re.fullmatch(r"[0-9]+", field):
                objects[0][first_key] = field
        keys = list(objects[0].keys()) if objects else []
        expected = [keys] + [[str(o.get(k, "")) for k in keys] for o in objects]
        cases.append(Case("csv-spectrum", name, name, data, expected))
    return cases


# Settings of Papa Parse that our programs have, with the values they can take: comma
# delimiter, double quote, a fixed line end (LF or CR LF: the record terminator), and a
# header line (read here as an ordinary first row).
def papaparse_reason(config, description):
    unsupported = []
    for key, value in config.items():
        if (key, value) in (("delimiter", ","), ("newline", "\n"), ("newline", "\r\n"),
                            ("header", True), ("quoteChar", '"')):
            continue
        if key == "delimiter" and value == "":
            unsupported.append("delimiter guessing (empty delimiter)")
        elif key in ("delimiter", "quoteChar", "escapeChar", "newline", "header"):
            unsupported.append(f"{key} {value!r}")
        else:
            unsupported.append(key)
    if unsupported:
        return ", ".join(unsupported)
    if re.search(r"\bguess", description, re.I):
        return "delimiter guessing picks a delimiter other than the comma"
    return None


def header_row(text):
    """The header line of a header:true case: the first line, split at the commas."""
    text = text.lstrip("\ufeff")
    line = re.split(r"\r\n|\n|\r", text, maxsplit=1)[0]
    if '"' in line:
        return None
    return line.split(",")


def load_papaparse(directory, skipped):
    cases = []
    for file_name, short in (("core_parser_tests.json", "core"), ("parse_tests.json", "parse")):
        path = directory / file_name
        if not path.exists():
            continue
        for index, test in enumerate(json.loads(path.read_text(encoding="utf-8"))):
            name = f"{short}-{index:02d}"
            config = test.get("config") or {}
            description = test.get("description", "")
            reason = papaparse_reason(config, description)
            if not isinstance(test.get("input"), str):
                reason = "input is not text"
            if reason:
                skipped.append(("papaparse", f"{name} {description}", reason))
                continue
            data = test["expected"]["data"]
            errors = test["expected"].get("errors") or []
            if config.get("header"):
                header = header_row(test["input"])
                if header is None and data and isinstance(data[0], dict):
                    # A quoted header line: the names are the keys of the first record.
                    header = [k for k in data[0] if k != "__parsed_extra"]
                if header is None:
                    skipped.append(("papaparse", f"{name} {description}", "header line not plain"))
                    continue
                if data and isinstance(data[0], list):
                    # Renamed duplicate names: the first row is the header as Papa Parse
                    # renames it; the input's own header line stands for it.
                    rows = [header] + [list(r) for r in data[1:]]
                else:
                    rows = [header]
                    for record in data:
                        row = [v for k, v in record.items() if k != "__parsed_extra"]
                        row += list(record.get("__parsed_extra", []))
                        rows.append(row)
            else:
                rows = [list(r) for r in data]
            if any(not isinstance(v, str) for r in rows for v in r):
                skipped.append(("papaparse", f"{name} {description}", "values not text"))
                continue
            malformed = any(e.get("code") in ("MissingQuotes", "InvalidQuotes") for e in errors)
            cases.append(Case("papaparse", name, description, test["input"].encode("utf-8"),
                              rows, expect_error=malformed))
    # The sample files whose expected rows Papa Parse's own tests state.
    samples = directory / "sample-files"
    for file_name, expected in (("sample.csv", [["A", "B", "C"], ["X", "Y", "Z"]]),
                                ("utf-8-bom-sample.csv", [["A", "B", "C"], ["X", "Y", "Z"]])):
        if (samples / file_name).exists():
            cases.append(Case("papaparse", "sample-files/" + file_name, file_name,
                              (samples / file_name).read_bytes(), expected))
    for file_name in ("sample-header.csv", "long-sample.csv"):
        if (samples / file_name).exists():
            skipped.append(("papaparse", "sample-files/" + file_name, "no expected rows in the suite"))
    return cases


def load_commons(directory, skipped):
    cases = []
    for control in sorted(directory.glob("test*.txt")):
        lines = control.read_text(encoding="utf-8").split("\n")
        head = lines[0].split()
        csv_name, options = head[0], head[1:]
        unsupported = [o for o in options if o not in ("IgnoreSpaces=true", "IgnoreEmpty=false")]
        if unsupported:
            skipped.append(("commons-csv", control.stem, "options " + " ".join(unsupported)))
            continue
        rows = []
        for line in lines[2:]:
            if not line or line.startswith("#"):
                continue
            match = re.fullmatch(r"(\d+):\[(.*)\]", line)
            if not match:
                raise ValueError(f"{control}: cannot read {line!r}")
            count, body = int(match.group(1)), match.group(2)
            row = body.split(", ") if count > 1 else [body]
            if len(row) != count:
                raise ValueError(f"{control}: {line!r} does not hold {count} fields")
            rows.append(row)
        opts = ["spaces"] if "IgnoreSpaces=true" in options else []
        cases.append(Case("commons-csv", control.stem, f"{csv_name} {' '.join(options)}".strip(),
                          (directory / csv_name).read_bytes(), rows, options=opts))
    return cases


def load_cases(corpus):
    skipped = []
    cases = []
    cases += load_spectrum(corpus / "csv-spectrum", skipped)
    cases += load_papaparse(corpus / "papaparse", skipped)
    cases += load_commons(corpus / "commons-csv", skipped)
    return cases, skipped


# ----------------------------------------------------------------------------- reading results

def parse_rfc4180(text):
    """Rows of a CSV text; line ends CR LF or LF; returns (rows, error or None)."""
    rows, row, i, n = [], [], 0, len(text)
    if n == 0:
        return rows, None
    while True:
        # at the start of a field
        if i < n and text[i] == '"':
            i += 1
            value = []
            while True:
                j = text.find('"', i)
                if j < 0:
                    return rows, f"record {len(rows) + 1}: quoted value not closed"
                value.append(text[i:j])
                if j + 1 < n and text[j + 1] == '"':
                    value.append('"')
                    i = j + 2
                    continue
                i = j + 1
                break
            value = "".join(value)
            if i < n and text[i] not in ",\n" and not text.startswith("\r\n", i):
                return rows, (f"record {len(rows) + 1}: {text[i]!r} after a closing quote "
                              f"(a quote inside a value is not doubled)")
        else:
            j = i
            while j < n and text[j] not in ",\n" and not text.startswith("\r\n", j):
                if text[j] == '"':
                    return rows, f"record {len(rows) + 1}: quote inside an unquoted value"
                j += 1
            value = text[i:j]
            i = j
        row.append(value)
        if i >= n:
            rows.append(row)
            return rows, None
        if text[i] == ",":
            i += 1
            continue
        i += 2 if text[i] == "\r" else 1
        rows.append(row)
        row = []
        if i >= n:
            return rows, None


def read_quorrel_xml(path):
    root = ET.parse(path).getroot()
    rows = []
    for row in root:
        if row.tag != "Row":
            raise ValueError(f"element {row.tag} below the root")
        values = {}
        for column in row:
            match = re.fullmatch(r"Column(\d\d)", column.tag)
            if not match:
                raise ValueError(f"element {column.tag} in a Row")
            values[int(match.group(1))] = column.text or ""
        rows.append([values.get(k, "") for k in range(1, max(values, default=0) + 1)])
    return rows


def read_caddow_documents(directory):
    rows = []
    for path in sorted(directory.rglob("*.xml")):
        root = ET.parse(path).getroot()
        for row in root:
            if row.tag != "Row":
                raise ValueError(f"element {row.tag} below the root")
            values = {}
            for field in row:
                match = re.fullmatch(r"F(\d+)", field.tag)
                if not match:
                    raise ValueError(f"element {field.tag} in a Row")
                values[int(match.group(1))] = field.text or ""
            rows.append([values.get(k, "") for k in range(1, max(values, default=0) + 1)])
    return rows


# ----------------------------------------------------------------------------- comparing

def trim_cell(value):
    i, j = 0, len(value)
    while i < j and ord(value[i]) <= 0x20:
        i += 1
    while j > i and ord(value[j - 1]) <= 0x20:
        j -= 1
    return value[i:j]


def drop_trailing(row):
    row = list(row)
    while row and row[-1] == "":
        row.pop()
    return row


def compare(case, got, caddow):
    """Returns ("exact" | "equivalent" | "changed", rules used, first difference)."""
    expected = case.expected
    if got == expected:
        return "exact", [], None
    rules = []
    exp = [list(r) for r in expected]
    act = [list(r) for r in got]
    if caddow:
        trimmed = [[trim_cell(v) for v in r] for r in exp]
        if trimmed != exp:
            rules.append("trim")
        exp = trimmed
    if "spaces" in case.options:
        stripped = [[v.strip(" ") for v in r] for r in act]
        if stripped != act:
            rules.append("spaces")
        act = stripped
    e2 = [drop_trailing(r) for r in exp]
    a2 = [drop_trailing(r) for r in act]
    if e2 != exp or a2 != act:
        rules.append("trailing")
    exp, act = e2, a2
    ends_with_eol = case.data.endswith((b"\n", b"\r"))
    if exp != act and ends_with_eol and exp and exp[-1] == [] and len(act) == len(exp) - 1:
        exp = exp[:-1]
        rules.append("last-eol")
    if exp == act:
        return "equivalent", rules, None
    if rules:
        return "changed", rules, first_difference(exp, act) + f"  (compared after: {', '.join(rules)})"
    return "changed", rules, first_difference(exp, act)


def short(value, width=60):
    text = "no field" if value is None else repr(value)
    return text if len(text) <= width else text[:width - 3] + "..."


def first_difference(expected, got):
    for index in range(max(len(expected), len(got))):
        e = expected[index] if index < len(expected) else None
        g = got[index] if index < len(got) else None
        if e == g:
            continue
        where = f"row {index + 1}"
        if e is None:
            return f"{where}: expected no row, got {short(g)}"
        if g is None:
            return f"{where}: expected {short(e)}, got no row ({len(got)} rows for {len(expected)})"
        for field in range(max(len(e), len(g))):
            ev = e[field] if field < len(e) else None
            gv = g[field] if field < len(g) else None
            if ev != gv:
                return (f"{where} field {field + 1}: expected {short(ev, 40)}, got {short(gv, 40)}"
                        f"  [row expected {short(e)}, got {short(g)}]")
    return "rows differ"


# ----------------------------------------------------------------------------- running

def description_xml(case):
    width = max([len(r) for r in case.expected] + [1])
    schema = (ROOT / "schemas" / "FileDescription.xsd").as_uri()
    columns = "\n".join(
        f'      <ColumnDescription FieldNumber="{n}" ElementName="F{n}" DataType="AN" '
        f'MaxLength="1024" DelimitText="true"/>' for n in range(1, width + 1))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<CSVFileDescription xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                    xsi:noNamespaceSchemaLocation="{schema}">
  <RecordTerminator value="{case.terminator}"/>
  <ColumnDelimiter value=","/>
  <TextDelimiter value="22"/>
  <DocumentBreakColumn value="0"/>
  <PartnerBreakColumn value="0"/>
  <Grammar ElementName="Rows">
    <RowDescription ElementName="Row">
{columns}
    </RowDescription>
  </Grammar>
</CSVFileDescription>
"""


class Result:
    def __init__(self, klass, detail="", rules=(), note=""):
        self.klass = klass
        self.detail = detail   # first difference, or the message of a rejection
        self.rules = list(rules)
        self.note = note       # anomalies: rejected without a message, crash, time-out


def run_program(argv, env, cwd):
    try:
        done = subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=PROGRAM_TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, "", f"no end after {PROGRAM_TIMEOUT} s"
    except OSError as failure:
        return None, "", f"could not be started: {failure}"
    err = done.stderr.decode("utf-8", "replace")
    return done.returncode, err, ""


def rejection(program, code, err, note):
    lines = [l for l in err.splitlines() if l.strip() and l.strip() != "Abnormal Termination"]
    message = " / ".join(l.strip() for l in lines[:2])
    if len(message) > 110:
        message = message[:107] + "..."
    if note:
        return Result("rejected", f"{program}: {note}", note=note)
    if code < 0:
        return Result("rejected", f"{program}: killed by signal {-code}", note=f"signal {-code}")
    if not err.strip():
        return Result("rejected", f"{program}: exit status {code}, nothing on standard error",
                      note="no message")
    return Result("rejected", f"{program}: {message}")


def judge(case, rows, caddow):
    klass, rules, diff = compare(case, rows, caddow)
    return Result(klass, diff or "", rules)


def run_case(case, bin_dir, env, work, encoding):
    """All four runs of one case with one set of binaries."""
    results = {}
    work.mkdir(parents=True)
    source = work / "in.csv"
    source.write_bytes(case.data)
    description = work / "description.xml"
    description.write_text(description_xml(case), encoding="utf-8")

    # (a) Quorrel, (c) Quorrel -> Pallix
    code, err, note = run_program([str(bin_dir / "Quorrel"), "in.csv", "rows.xml"], env, work)
    if code != 0:
        results["a"] = results["c"] = rejection("Quorrel", code if code is not None else 0, err, note)
    else:
        try:
            results["a"] = judge(case, read_quorrel_xml(work / "rows.xml"), False)
        except (ET.ParseError, ValueError, OSError) as failure:
            results["a"] = Result("changed", f"XML not readable: {failure}")
        code, err, note = run_program([str(bin_dir / "Pallix"), "rows.xml", "back-p.csv"], env, work)
        if code != 0:
            results["c"] = rejection("Pallix", code if code is not None else 0, err, note)
        else:
            results["c"] = judge_csv(case, work / "back-p.csv", encoding, False)

    # (b) Caddow, (d) Caddow -> Sember
    out = work / "docs"
    out.mkdir()
    code, err, note = run_program([str(bin_dir / "Caddow"), "in.csv", "docs", "description.xml"],
                                  env, work)
    if code != 0:
        results["b"] = results["d"] = rejection("Caddow", code if code is not None else 0, err, note)
    else:
        try:
            results["b"] = judge(case, read_caddow_documents(out), True)
        except (ET.ParseError, ValueError, OSError) as failure:
            results["b"] = Result("changed", f"XML not readable: {failure}")
        code, err, note = run_program([str(bin_dir / "Sember"), "docs", "back-s.csv",
                                       "description.xml"], env, work)
        if code != 0:
            results["d"] = rejection("Sember", code if code is not None else 0, err, note)
        else:
            results["d"] = judge_csv(case, work / "back-s.csv", encoding, True)
    shutil.rmtree(work, ignore_errors=True)
    return results


def judge_csv(case, path, encoding, caddow):
    try:
        text = path.read_bytes().decode(encoding, "surrogateescape")
    except OSError as failure:
        return Result("changed", f"no CSV written: {failure}")
    rows, error = parse_rfc4180(text)
    if error:
        return Result("changed", f"the CSV written is not RFC 4180: {error}")
    return judge(case, rows, caddow)


# ----------------------------------------------------------------------------- report

def cell(results, cases, run, suite):
    counts = dict.fromkeys(CLASSES, 0)
    right = 0
    for case in cases:
        if suite and case.suite != suite:
            continue
        r = results[case.label()][run]
        counts[r.klass] += 1
        if r.klass == "rejected" and case.expect_error:
            right += 1
    rejected = str(counts["rejected"]) + (f" ({right} exp.)" if right else "")
    return [str(counts["exact"]), str(counts["equivalent"]), str(counts["changed"]), rejected]


def print_tables(cases, labels, results):
    suites = []
    for case in cases:
        if case.suite not in suites:
            suites.append(case.suite)
    rows_of = [(s, sum(c.suite == s for c in cases)) for s in suites] + [(None, len(cases))]
    head = ["exact", "equiv", "changed", "rejected"]
    widths = [6, 6, 8, 13]
    for run, _, title in RUNS:
        print()
        print(title)
        line = f"  {'suite (cases)':<20}"
        for label in labels:
            line += " | " + f"{label:<{sum(widths) + len(widths) - 1}}"
        print(line)
        line = f"  {'':<20}"
        for _ in labels:
            line += " | " + " ".join(f"{h:>{w}}" for h, w in zip(head, widths))
        print(line)
        for suite, count in rows_of:
            name = f"{suite or 'all'} ({count})"
            line = f"  {name:<20}"
            for label in labels:
                values = cell(results[label], cases, run, suite)
                line += " | " + " ".join(f"{v:>{w}}" for v, w in zip(values, widths))
            print(line)


def main():
    parser = argparse.ArgumentParser(
        description="Runs the CSV suites through Quorrel, Caddow, Quorrel -> Pallix and "
                    "Caddow -> Sember and sorts the runs by what came out.")
    parser.add_argument("corpus", nargs="?", default=str(ROOT.parent / "shared" / "corpus" / "csv"))
    parser.add_argument("--bin", help="directory of the binaries (one set)")
    parser.add_argument("--before", help="binaries before a change")
    parser.add_argument("--after", help="binaries after a change")
    parser.add_argument("--locale", default="C.UTF-8")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    sets = []
    if args.bin:
        sets.append(("bin", args.bin))
    if args.before:
        sets.append(("before", args.before))
    if args.after:
        sets.append(("after", args.after))
    if not sets:
        parser.error("give --bin, or --before and/or --after")
    bins = {}
    for label, directory in sets:
        path = Path(directory).resolve()
        missing = [p for p in ("Quorrel", "Pallix", "Caddow", "Sember") if not (path / p).is_file()]
        if missing:
            parser.error(f"{directory}: no {', '.join(missing)}")
        bins[label] = path
    corpus = Path(args.corpus).resolve()
    if not corpus.is_dir():
        parser.error(f"no corpus directory {corpus}")

    cases, skipped = load_cases(corpus)
    locale_name = args.locale
    encoding = "utf-8" if re.search(r"utf-?8", locale_name, re.I) else "latin-1"
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env["LC_ALL"] = locale_name
    env["LANG"] = locale_name
    env["TAVSCHEMAS"] = str(ROOT / "schemas") + os.sep

    print(f"CSV corpus: {corpus}")
    print(f"Locale {locale_name}; binaries: " + ", ".join(f"{l} {p}" for l, p in bins.items()))
    print()
    print("Selected cases per suite (skipped in brackets):")
    suites = ["csv-spectrum", "papaparse", "commons-csv"]
    for suite in suites:
        n = sum(c.suite == suite for c in cases)
        s = sum(k[0] == suite for k in skipped)
        errs = sum(c.suite == suite and c.expect_error for c in cases)
        extra = f", {errs} of them malformed by the suite's own account" if errs else ""
        print(f"  {suite:<14} {n:>4}  ({s} skipped){extra}")
    print(f"  {'all':<14} {len(cases):>4}  ({len(skipped)} skipped)")
    reasons = {}
    for suite, name, reason in skipped:
        reasons.setdefault((suite, reason), []).append(name)
    print("Skipped, by reason:")
    for (suite, reason), names in sorted(reasons.items()):
        print(f"  {suite}: {reason}: {len(names)}")
    if args.list:
        print()
        print("Selected cases (record terminator for Caddow/Sember):")
        for case in cases:
            flag = " [malformed]" if case.expect_error else ""
            print(f"  {case.label():<34} {case.terminator} {case.title}{flag}")
        print("Skipped cases:")
        for suite, name, reason in skipped:
            print(f"  {suite}/{name}: {reason}")

    results = {label: {} for label in bins}
    temp = Path(tempfile.mkdtemp(prefix="csv-corpus-"))
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = {}
            for label, path in bins.items():
                for number, case in enumerate(cases):
                    work = temp / label / f"{number:03d}"
                    futures[pool.submit(run_case, case, path, env, work, encoding)] = (label, case)
            for future in concurrent.futures.as_completed(futures):
                label, case = futures[future]
                results[label][case.label()] = future.result()
    finally:
        shutil.rmtree(temp, ignore_errors=True)

    labels = list(bins)
    print()
    print("Runs per program and round trip (rejected: exp. = rejections of malformed input):")
    print_tables(cases, labels, results)

    print()
    print("Changed silently (exit status 0, values differ beyond the equivalence rules):")
    any_changed = False
    for run, _, title in RUNS:
        for label in labels:
            entries = [(c, results[label][c.label()][run]) for c in cases
                       if results[label][c.label()][run].klass == "changed"]
            if not entries:
                continue
            any_changed = True
            print(f"  {title} [{label}]: {len(entries)}")
            for case, result in entries:
                flag = " [malformed input]" if case.expect_error else ""
                print(f"    {case.label()} ({short(case.title, 50)}){flag}")
                print(f"      {result.detail}")
    if not any_changed:
        print("  none")

    anomalies = [(label, run, c, results[label][c.label()][run]) for label in labels
                 for run, _, _ in RUNS for c in cases if results[label][c.label()][run].note]
    if anomalies:
        print()
        print("Rejections without a message, crashes and time-outs:")
        for label, run, case, result in anomalies:
            print(f"  [{label}] ({run}) {case.label()}: {result.detail}")

    if args.verbose:
        print()
        print("Rejected runs:")
        for run, _, title in RUNS:
            for label in labels:
                for case in cases:
                    result = results[label][case.label()][run]
                    if result.klass == "rejected":
                        flag = " [malformed input]" if case.expect_error else ""
                        print(f"  {title} [{label}] {case.label()}{flag}: {result.detail}")
        print()
        print("Equivalent runs and the rules they needed:")
        for run, _, title in RUNS:
            for label in labels:
                for case in cases:
                    result = results[label][case.label()][run]
                    if result.klass == "equivalent":
                        print(f"  {title} [{label}] {case.label()}: {', '.join(result.rules)}")

    print()
    print(EQUIVALENCE)
    return 0


if __name__ == "__main__":
    sys.exit(main())
