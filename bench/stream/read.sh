#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Peak memory and time of the programs that read XML documents, on one large document
# each, beside `xmllint --stream --noout` over the same document (the floor: a streaming
# parse that does nothing else):
#   Pallix on a Row/Column document (Quorrel's, from a CSV in the form Pallix writes),
#   Sember on one CSV document (Caddow's, without a document break),
#   Toskel on one flat-file document (Lirran's, one invoice of many lines),
# at about 100 MB and 1 GB of XML (SIZES, in MB). Each round trip must give back the
# legacy input byte for byte. With a second build directory (say, of the main branch)
# its programs run on the same documents in the same run, for the ratios of today, and
# `xmllint --noout` (a parse into a tree, the yardstick of the older benchmarks) is
# measured too.
#
# usage: bench/stream/read.sh <build-dir> [base-build-dir]   (Release builds)
set -euo pipefail
BUILD=$(cd "${1:?usage: read.sh <build-dir> [base-build-dir]}" && pwd)
BASE=${2:+$(cd "$2" && pwd)}
SIZES=${SIZES:-100 1024}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
for tool in /usr/bin/time xmllint python3 c++; do
  command -v "$tool" >/dev/null || { echo "read.sh: $tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/stream-read.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
source "$HERE/../measure.sh"
export TAVSCHEMAS="$ROOT/schemas/"

# The descriptions with their schema named by an absolute path, as bench/csv does.
sed -e 's|xsi:noNamespaceSchemaLocation="../../schemas/FileDescription.xsd"|xsi:noNamespaceSchemaLocation="'"$ROOT"'/schemas/FileDescription.xsd"|' \
  "$ROOT/examples/csv/OrderLinesSingle.xml" > "$WORK/single.xml"
FLAT_DESCRIPTION=$ROOT/examples/flat/InvoiceFixed.xml
c++ -O2 -std=c++20 -o "$WORK/flat-generate" "$ROOT/bench/flat/generate.cpp"

# legacy KIND FILE SIZE: a legacy file of SIZE (megabytes for the CSV files, lines of one
# invoice for the flat file).
legacy() {
  case $1 in
    rows) python3 "$HERE/rows.py" "$2" "$3" ;;
    orders) python3 "$ROOT/bench/csv/generate.py" "$2" "$3" > /dev/null ;;
    invoice) "$WORK/flat-generate" "$2" fixed 1 "$3" ;;
  esac
}
# to_xml KIND LEGACY: the one XML document of the legacy file, path printed.
to_xml() {
  local out="$WORK/xml-$1"
  rm -rf "$out" && mkdir -p "$out"
  case $1 in
    rows) "$BUILD/bin/Quorrel" "$2" "$out/doc.xml" > /dev/null ;;
    orders) "$BUILD/bin/Caddow" "$2" "$out" "$WORK/single.xml" > /dev/null ;;
    invoice) "$BUILD/bin/Lirran" "$2" "$out" "$FLAT_DESCRIPTION" > /dev/null ;;
  esac
  local documents=("$out"/*.xml)
  [ ${#documents[@]} -eq 1 ] || { echo "read.sh: $1 gave ${#documents[@]} documents, not one" >&2; exit 1; }
  echo "${documents[0]}"
}
# back BIN KIND XML OUTPUT: the command of the reading program of KIND, into BACK.
back() {
  case $2 in
    rows) BACK=("$1/Pallix" "$3" "$4") ;;
    orders) BACK=("$1/Sember" "$(dirname "$3")" "$4" "$WORK/single.xml") ;;
    invoice) BACK=("$1/Toskel" "$(dirname "$3")" "$4" "$FLAT_DESCRIPTION") ;;
  esac
}
program() { case $1 in rows) echo Pallix ;; orders) echo Sember ;; invoice) echo Toskel ;; esac; }

echo "floor: xmllint --stream --noout over the same document; MB/s of the XML read"
table_header
MISSED=0
for size in $SIZES; do
  for kind in rows orders invoice; do
    # The legacy size that gives about `size` MB of XML, from a small sample.
    sample=2
    [ $kind = invoice ] && sample=20000
    legacy $kind "$WORK/sample" $sample
    sample_xml=$(to_xml $kind "$WORK/sample")
    want=$(awk -v s="$sample" -v x="$(stat -c %s "$sample_xml")" -v t="$size" 'BEGIN { printf "%d", s * t * 1048576 / x + 1 }')
    legacy $kind "$WORK/legacy" "$want"
    xml=$(to_xml $kind "$WORK/legacy")
    rm -f "$WORK/sample"
    bytes=$(stat -c %s "$xml")

    measure floor xmllint --stream --noout --huge "$xml"
    back "$BUILD/bin" $kind "$xml" "$WORK/back"
    PREPARE="rm -f '$WORK/back'" measure new "${BACK[@]}"
    if cmp -s "$WORK/legacy" "$WORK/back"; then trip="byte for byte"; else trip="DIFFERS"; MISSED=1; fi
    awk -v r="$R_new" 'BEGIN { exit !(r >= 64 * 1024) }' && MISSED=1
    memory="peak under 64 MB: met"
    awk -v r="$R_new" 'BEGIN { exit !(r >= 64 * 1024) }' && memory="peak under 64 MB: MISSED"
    noout=""
    if [ -n "$BASE" ]; then
      measure noout xmllint --noout --huge "$xml"
      noout=", $(ratio "$T_new" "$T_noout") of --noout ($T_noout s)"
    fi
    table_row "$(program $kind), $((bytes / 1048576)) MB XML" "$T_new" "$bytes" "$R_new" \
      "$(ratio_target "$T_new" "$T_floor" 1.2) of the floor ($T_floor s)$noout; round trip $trip; $memory"
    if [ -n "$BASE" ]; then
      back "$BASE/bin" $kind "$xml" "$WORK/back-base"
      PREPARE="rm -f '$WORK/back-base'" measure base "${BACK[@]}"
      table_row "  base build" "$T_base" "$bytes" "$R_base" \
        "$(ratio "$T_base" "$T_floor") of the floor, $(ratio "$T_base" "$T_noout") of --noout"
    fi
    rm -rf "$WORK/legacy" "$WORK/back" "$WORK/back-base" "$(dirname "$xml")"
  done
done
[ $MISSED -eq 0 ] || { echo "read.sh: a round trip differed or a peak reached 64 MB" >&2; exit 1; }
