#!/bin/sh
# Throughput and peak memory of Lirran and Toskel on a large flat file in the layout
# of examples/flat, against `xmllint --noout` over the same XML documents.
#
#   bench/flat/run.sh <build-dir> [fixed|crlf] [documents] [lines per document]
#
# Use a release build (cmake -DCMAKE_BUILD_TYPE=Release). The defaults make about
# 100 MB of fixed records in 500 documents (one Lirran run writes at most 999).
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 <build-dir> [fixed|crlf] [documents] [lines per document]" >&2
    exit 1
fi
BUILD=$(cd "$1" && pwd)
FORMAT=${2:-fixed}
DOCUMENTS=${3:-500}
LINES=${4:-1300}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
case $FORMAT in
    fixed) DESCRIPTION=$ROOT/examples/flat/InvoiceFixed.xml ;;
    crlf) DESCRIPTION=$ROOT/examples/flat/InvoiceCRLF.xml ;;
    *) echo "format must be fixed or crlf" >&2; exit 1 ;;
esac
for program in Lirran Toskel; do
    [ -x "$BUILD/bin/$program" ] || { echo "missing $BUILD/bin/$program" >&2; exit 1; }
done
command -v xmllint >/dev/null || { echo "xmllint is needed" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flat-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
c++ -O2 -std=c++20 -o "$WORK/generate" "$HERE/generate.cpp"
"$WORK/generate" "$WORK/input.dat" "$FORMAT" "$DOCUMENTS" "$LINES"
cp "$ROOT/examples/flat/Invoice.xsd" "$WORK/"
mkdir "$WORK/xml"

# Each command runs RUNS times (default 3) and the fastest run counts: the machines
# this runs on are shared, and a slow run says more about the neighbours than about
# the program. PREPARE, when set, is run (untimed) before every run.
RUNS=${RUNS:-3}

# measure <label> <bytes> <command...>: one line of wall time, MB/s and peak memory;
# leaves the best time in $seconds.
measure() {
    label=$1 bytes=$2
    shift 2
    best="" peak=0
    run=0
    while [ "$run" -lt "$RUNS" ]; do
        run=$((run + 1))
        [ -z "${PREPARE:-}" ] || sh -c "$PREPARE"
        /usr/bin/time -v -o "$WORK/time.txt" "$@" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" || {
            echo "$label failed:" >&2
            tail -5 "$WORK/stderr.txt" "$WORK/stdout.txt" >&2
            exit 1
        }
        this=$(awk '/Elapsed \(wall clock\)/ { n = split($NF, part, ":"); s = 0
                    for (i = 1; i <= n; i++) s = s * 60 + part[i]; print s }' "$WORK/time.txt")
        rss=$(awk '/Maximum resident set size/ { print $NF }' "$WORK/time.txt")
        if [ -z "$best" ] || awk -v a="$this" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$this; fi
        [ "$rss" -gt "$peak" ] && peak=$rss
    done
    seconds=$best
    awk -v label="$label" -v bytes="$bytes" -v seconds="$seconds" -v rss="$peak" 'BEGIN {
        rate = seconds > 0 ? bytes / 1048576 / seconds : 0
        printf "%-28s %8.2f s  %8.1f MB/s  peak %7.1f MB\n", label, seconds, rate, rss / 1024 }'
}

ratio() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { r = a / b; printf "%.2fx the xmllint time (target %.1fx): %s\n", r, t, r <= t ? "met" : "MISSED" }'; }

INPUT_BYTES=$(wc -c <"$WORK/input.dat")
echo "input: $FORMAT records, $DOCUMENTS documents of $LINES lines, $INPUT_BYTES bytes"
PREPARE="rm -rf '$WORK/xml' && mkdir '$WORK/xml'" measure "Lirran (flat -> XML)" "$INPUT_BYTES" "$BUILD/bin/Lirran" "$WORK/input.dat" "$WORK/xml" "$DESCRIPTION"
lirran=$seconds
XML_BYTES=$(cat "$WORK"/xml/*.xml | wc -c)
echo "XML: $(ls "$WORK/xml" | wc -l) documents, $XML_BYTES bytes"
measure "xmllint --noout (XML)" "$XML_BYTES" sh -c 'xmllint --noout "$0"/*.xml' "$WORK/xml"
xmllint=$seconds
measure "Toskel (XML -> flat)" "$XML_BYTES" "$BUILD/bin/Toskel" "$WORK/xml" "$WORK/output.dat" "$DESCRIPTION"
toskel=$seconds
echo "Lirran $(ratio "$lirran" "$xmllint" 3)"
echo "Toskel $(ratio "$toskel" "$xmllint" 2)"
if cmp -s "$WORK/input.dat" "$WORK/output.dat"; then
    echo "round trip: Toskel gave back the input byte for byte"
else
    echo "round trip: output differs from the input (directory order?)"
fi
