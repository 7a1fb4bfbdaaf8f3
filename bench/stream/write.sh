#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Peak memory and time of the programs that write one large XML document while they
# read: Quorrel on a Row/Column CSV, Caddow on an order-lines CSV without a document
# break, and Lirran on a flat file that is one invoice. Each runs beside
# `xmllint --stream --noout` over the XML it wrote, the streaming floor: the time of
# only reading that much XML. At 100 MB `xmllint --noout` (the whole tree in memory)
# runs too, the yardstick of the earlier benchmarks.
#
# usage: bench/stream/write.sh <build-dir> [sizes in MB] [other-build-dir]
#   sizes            default "100 1024"
#   other-build-dir  a Release build of another revision (main, say), run on the same
#                    inputs up to OTHER_UP_TO MB (default 100): a build that holds the
#                    whole document in memory needs about twelve times the input.
#                    Its documents are compared with this build's byte for byte.
#   RUNS             runs of each command, the fastest counts (default 3; 1 above 100 MB)
#
# Targets: peak memory under 64 MB at every size; time ratios to the floor no worse
# than the other build's. Inputs and outputs live in a temporary directory that is
# removed at the end.
set -euo pipefail
BUILD=$(cd "${1:?usage: write.sh <build-dir> [sizes in MB] [other-build-dir]}" && pwd)
SIZES=${2:-"100 1024"}
OTHER=${3:+$(cd "$3" && pwd)}
OTHER_UP_TO=${OTHER_UP_TO:-100}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
for tool in /usr/bin/time xmllint python3 c++; do
  command -v "$tool" >/dev/null || { echo "write.sh: $tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done
for program in Quorrel Caddow Lirran; do
  [ -x "$BUILD/bin/$program" ] || { echo "write.sh: missing $BUILD/bin/$program" >&2; exit 1; }
  [ -z "$OTHER" ] || [ -x "$OTHER/bin/$program" ] || { echo "write.sh: missing $OTHER/bin/$program" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/stream-write.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
RUNS_GIVEN=${RUNS:-}
source "$HERE/../measure.sh"
export TAVSCHEMAS="$ROOT/schemas/"

# The single-document description of the CSV examples, its schema reference made absolute.
EXAMPLES="$ROOT/examples/csv"
sed -e 's|xsi:noNamespaceSchemaLocation="../../schemas/FileDescription.xsd"|xsi:noNamespaceSchemaLocation="'"$ROOT"'/schemas/FileDescription.xsd"|' \
  "$EXAMPLES/OrderLinesSingle.xml" > "$WORK/single.xml"
FLAT_DESCRIPTION="$ROOT/examples/flat/InvoiceFixed.xml"
c++ -O2 -std=c++20 -o "$WORK/generate-flat" "$ROOT/bench/flat/generate.cpp"

size_mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", b / 1048576 }'; }

# run_one KEY LABEL INPUT XML-FILE-GLOB COMMAND...: the program, then the floor over what
# it wrote; the other build on the same input when asked, its XML compared with ours.
run_one() {
  local key=$1 label=$2 input=$3 glob=$4
  shift 4
  rm -rf "$WORK/out" && mkdir "$WORK/out"
  PREPARE="rm -rf '$WORK/out' && mkdir '$WORK/out'" measure "$key" "$@"
  local xml
  xml=$(ls $glob)
  measure "${key}_floor" xmllint --stream --noout --huge "$xml"
  local tree="-" tree_ratio="-"
  if [ "$size" -le 100 ]; then
    measure "${key}_tree" xmllint --noout --huge "$xml"
    eval "tree=\$T_${key}_tree"
    tree_ratio=$(ratio "$(eval echo "\$T_$key")" "$tree")
  fi
  local other_row=()
  if [ -n "$OTHER" ] && [ "$size" -le "$OTHER_UP_TO" ]; then
    mv "$xml" "$WORK/ours.xml"
    local other_command=("$@")
    other_command[0]="$OTHER/bin/$(basename "$1")"
    PREPARE="rm -rf '$WORK/out' && mkdir '$WORK/out'" measure "${key}_other" "${other_command[@]}"
    local same="documents identical"
    cmp -s "$WORK/ours.xml" "$(ls $glob)" || same="DOCUMENTS DIFFER"
    local other_tree="-"
    [ "$tree" = "-" ] || other_tree=$(ratio "$(eval echo "\$T_${key}_other")" "$tree")
    other_row=("  other build" "$(eval echo "\$T_${key}_other")" "$(stat -c %s "$input")" "$(eval echo "\$R_${key}_other")"
      "$(ratio "$(eval echo "\$T_${key}_other")" "$(eval echo "\$T_${key}_floor")") of the floor, $other_tree of --noout; $same")
    rm -f "$WORK/ours.xml"
  fi
  local peak_kb memory="peak under 64 MB: met"
  peak_kb=$(eval echo "\$R_$key")
  [ "$peak_kb" -lt $((64 * 1024)) ] || memory="peak under 64 MB: MISSED"
  table_row "$label, $(size_mb "$input") MB in, $(size_mb "$xml") MB XML" "$(eval echo "\$T_$key")" \
    "$(stat -c %s "$input")" "$peak_kb" \
    "$(ratio "$(eval echo "\$T_$key")" "$(eval echo "\$T_${key}_floor")") of the floor ($(eval echo "\$T_${key}_floor") s), $tree_ratio of --noout ($tree s); $memory"
  [ ${#other_row[@]} -eq 0 ] || table_row "${other_row[@]}"
  rm -rf "$WORK/out"
}

for size in $SIZES; do
  if [ -n "$RUNS_GIVEN" ]; then RUNS=$RUNS_GIVEN; elif [ "$size" -le 100 ]; then RUNS=3; else RUNS=1; fi
  echo "== $size MB inputs (fastest of $RUNS runs; floor: xmllint --stream --noout over the XML written; MB/s of the input)"
  table_header
  python3 "$ROOT/bench/basic/generate.py" "$WORK/rows.csv" "$size" > /dev/null
  run_one quorrel "Quorrel (CSV)" "$WORK/rows.csv" "$WORK/out/rows.xml" \
    "$BUILD/bin/Quorrel" "$WORK/rows.csv" "$WORK/out/rows.xml"
  rm -f "$WORK/rows.csv"

  python3 "$ROOT/bench/csv/generate.py" "$WORK/orders.csv" "$size" > /dev/null
  run_one caddow "Caddow (CSV, one document)" "$WORK/orders.csv" "$WORK/out/*.xml" \
    "$BUILD/bin/Caddow" "$WORK/orders.csv" "$WORK/out" "$WORK/single.xml"
  rm -f "$WORK/orders.csv"

  # One invoice of 80-byte records: a header, lines with their taxes and notes (about
  # 154 bytes a line), a trailer.
  "$WORK/generate-flat" "$WORK/invoices.dat" fixed 1 $((size * 1048576 / 154))
  run_one lirran "Lirran (flat, one document)" "$WORK/invoices.dat" "$WORK/out/*.xml" \
    "$BUILD/bin/Lirran" "$WORK/invoices.dat" "$WORK/out" "$FLAT_DESCRIPTION"
  rm -f "$WORK/invoices.dat"
done
