#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Benchmark of the basic converters: Quorrel on a generated ~100 MB CSV file, Pallix
# on Quorrel's output, and `xmllint --noout` on that same XML as the floor.
# Reports wall time, throughput (MB/s of the program's input) and peak memory
# (maximum resident set size) of each, and the times relative to xmllint.
#
# usage: bench/basic/run.sh <build-dir> [megabytes]   (a Release build; default 100 MB)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?usage: run.sh <build-dir> [megabytes]}" && pwd)"
size="${2:-100}"
bin="$build/bin"

for tool in /usr/bin/time xmllint python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed (scripts/setup.sh --bench installs it)" >&2; exit 1; }
done

source "$root/bench/measure.sh"
bench_work basic
csv="$WORK/input.csv"
xml="$WORK/output.xml"
back="$WORK/back.csv"
python3 "$root/bench/basic/generate.py" "$csv" "$size"

export TAVSCHEMAS="$root/schemas/"
measure quorrel "$bin/Quorrel" "$csv" "$xml"
measure pallix "$bin/Pallix" "$xml" "$back"
measure xmllint xmllint --noout --huge "$xml"

csv_bytes=$(stat -c %s "$csv")
xml_bytes=$(stat -c %s "$xml")
echo "CSV input: $((csv_bytes / 1048576)) MB; Quorrel's document: $((xml_bytes / 1048576)) MB; floor: xmllint --noout"
table_header
table_row "Quorrel (CSV -> XML)" "$T_quorrel" "$csv_bytes" "$R_quorrel" "$(ratio_target "$T_quorrel" "$T_xmllint" 2.5)"
table_row "Pallix (XML -> CSV)" "$T_pallix" "$xml_bytes" "$R_pallix" "$(ratio_target "$T_pallix" "$T_xmllint" 1.5)"
table_row "xmllint --noout, same document" "$T_xmllint" "$xml_bytes" "$R_xmllint" "floor"
