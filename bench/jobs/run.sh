#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The six programs that convert more than one unit, with -j8 against -j1 on the same
# input, side by side, and each output compared with -j1's byte for byte:
#   Vastrin on the interchange of 32,000 purchase orders (about 50 MB), also against
#     `tar -x` of its own output files (creating that many files is serial in the kernel:
#     the floor of a run on many threads);
#   Sember, Toskel and Ostrel on 500 documents (Caddow's, Lirran's, and Vastrin's of 500
#     orders of 200 item lines);
#   Caddow and Lirran on about 100 MB of input with document breaks.
# Targets: Sember, Toskel and Ostrel at -j8 at least 4x faster than -j1; Caddow and Lirran
# at least 3x; Vastrin within 1.2x of `tar -x`; every peak under 64 MB at -j8. The ratios
# depend on the cores there are: their number is printed first.
#
# usage: bench/jobs/run.sh <build-dir> [jobs]   (a Release build; default -j8)
set -euo pipefail
BUILD=$(cd "${1:?usage: run.sh <build-dir> [jobs]}" && pwd)
JOBS=${2:-8}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
for tool in /usr/bin/time python3 c++ tar; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done
source "$HERE/../measure.sh"
bench_work jobs

# The example descriptions with their schema named by an absolute path.
absolute() { sed -e 's|xsi:noNamespaceSchemaLocation="../../schemas/FileDescription.xsd"|xsi:noNamespaceSchemaLocation="'"$ROOT"'/schemas/FileDescription.xsd"|' "$1" > "$2"; }
mkdir -p "$WORK/desc" "$WORK/home"
absolute "$ROOT/examples/x12/QUELLBROOK-PO-850-004010.xml" "$WORK/desc/QUELLBROOK-PO-850-004010.xml"
sed -e 's/<PartnerBreakColumn value="1"\/>/<PartnerBreakColumn value="0"\/>/' "$ROOT/examples/csv/OrderLines.xml" > "$WORK/orders-raw.xml"
absolute "$WORK/orders-raw.xml" "$WORK/orders.xml"
FLAT="$ROOT/examples/flat/InvoiceFixed.xml"
export TAVHOME="$WORK/home"

# The inputs.
python3 "$ROOT/bench/x12/generate.py" "$WORK/orders.x12" 32000
# 500 larger orders, of 200 item lines each, for Ostrel's 500 documents.
python3 "$ROOT/bench/x12/generate.py" "$WORK/large-orders.x12" 500 200
python3 "$ROOT/bench/csv/generate.py" "$WORK/orders.csv" 100 > /dev/null
c++ -O2 -std=c++20 -o "$WORK/flat-generate" "$ROOT/bench/flat/generate.cpp"
"$WORK/flat-generate" "$WORK/invoices.dat" fixed 500 1300

# What each comparison with -j1 found.
declare -A SAME
ALL_SAME=1

# A legacy-to-XML program at -j1 and -jN, each into a fresh directory; stdout kept.
legacy_to_xml() {  # name program input description
  local name=$1 program=$2 input=$3 description=$4 j
  for j in 1 "$JOBS"; do
    PREPARE="rm -rf '$WORK/$name-$j' && mkdir '$WORK/$name-$j'" \
      measure "${name}_$j" "$BUILD/bin/$program" "$input" "$WORK/$name-$j" "$description" "-j$j"
  done
  # The output lines name the directory; the rest must be the same.
  sed "s|$WORK/$name-$JOBS|DIR|" "$WORK/${name}_$JOBS.stdout" > "$WORK/$name.lines-n"
  sed "s|$WORK/$name-1|DIR|" "$WORK/${name}_1.stdout" > "$WORK/$name.lines-1"
  if diff -r "$WORK/$name-1" "$WORK/$name-$JOBS" > /dev/null && cmp -s "$WORK/$name.lines-1" "$WORK/$name.lines-n"; then
    SAME[$name]="same as -j1"
  else
    SAME[$name]="DIFFERS from -j1"
    ALL_SAME=0
  fi
}
legacy_to_xml vastrin Vastrin "$WORK/orders.x12" "$WORK/desc/"
legacy_to_xml caddow Caddow "$WORK/orders.csv" "$WORK/orders.xml"
legacy_to_xml lirran Lirran "$WORK/invoices.dat" "$FLAT"

# tar -x of Vastrin's own output: the files of the run, created one after the other.
tar -cf "$WORK/vastrin.tar" -C "$WORK/vastrin-1" .
PREPARE="rm -rf '$WORK/untarred' && mkdir '$WORK/untarred'" measure tar tar -xf "$WORK/vastrin.tar" -C "$WORK/untarred"

# An XML-to-legacy program at -j1 and -jN over the first 500 documents of a directory.
first500() {  # from to
  mkdir -p "$2"
  find "$1" -maxdepth 1 -name '*.xml' | sort | awk 'NR <= 500' | xargs cp -t "$2"
}
first500 "$WORK/caddow-1" "$WORK/csv-docs"
first500 "$WORK/lirran-1" "$WORK/flat-docs"
mkdir "$WORK/large-orders"
"$BUILD/bin/Vastrin" "$WORK/large-orders.x12" "$WORK/large-orders" "$WORK/desc/" > /dev/null
first500 "$WORK/large-orders/QUELLBROOKPO" "$WORK/x12-docs"
xml_to_legacy() {  # name program documents output-extension description
  local name=$1 program=$2 documents=$3 extension=$4 description=$5 j
  for j in 1 "$JOBS"; do
    PREPARE="cp '$ROOT/examples/x12/EDIControl.xml' '$WORK/home/'" \
      measure "${name}_$j" "$BUILD/bin/$program" "$documents" "$WORK/$name-$j.$extension" "$description" "-j$j"
  done
  # An interchange carries the run's date and time.
  local a b
  a=$(sed -E 's/\*[0-9]{6}\*[0-9]{4}\*/*D*T*/; s/\*[0-9]{8}\*[0-9]{4}\*/*D*T*/' "$WORK/$name-1.$extension" | md5sum)
  b=$(sed -E 's/\*[0-9]{6}\*[0-9]{4}\*/*D*T*/; s/\*[0-9]{8}\*[0-9]{4}\*/*D*T*/' "$WORK/$name-$JOBS.$extension" | md5sum)
  if [ "$a" = "$b" ] && cmp -s "$WORK/${name}_1.stdout" "$WORK/${name}_$JOBS.stdout"; then
    SAME[$name]="same as -j1"
  else
    SAME[$name]="DIFFERS from -j1"
    ALL_SAME=0
  fi
}
xml_to_legacy sember Sember "$WORK/csv-docs" csv "$WORK/orders.xml"
xml_to_legacy toskel Toskel "$WORK/flat-docs" dat "$FLAT"
xml_to_legacy ostrel Ostrel "$WORK/x12-docs" x12 "$WORK/desc/QUELLBROOK-PO-850-004010.xml"

bytes() { stat -c %s "$1"; }
# t NAME, r NAME: the time and the peak of the run NAME (vastrin_8).
t() { eval echo "\$T_$1"; }
r() { eval echo "\$R_$1"; }
tree_bytes() { find "$@" -type f -exec cat {} + | wc -c; }
# speedup NAME [TARGET]: -j1's time over -jN's, and whether it reaches TARGET.
speedup() {
  awk -v a="$(t "${1}_1")" -v b="$(t "${1}_$JOBS")" -v t="${2:-0}" 'BEGIN {
    if (b <= 0) { print "-"; exit }
    r = a / b; printf "%.2fx faster than -j1", r
    if (t > 0) printf " (target %.1fx: %s)", t, (r >= t ? "met" : "MISSED") }'
}
peak() {  # NAME: whether -jN's peak stays under 64 MB
  awk -v r="$(r "${1}_$JOBS")" 'BEGIN { printf "peak under 64 MB: %s", r < 65536 ? "met" : "MISSED" }'
}

echo "cores: $(nproc); jobs: -j$JOBS"
echo "Vastrin: $(bytes "$WORK/orders.x12" | awk '{ printf "%d MB", $1 / 1048576 }'), 32,000 sets into $(find "$WORK/vastrin-1" -type f | wc -l) files;" \
  "Caddow: $(ls "$WORK/caddow-1" | wc -l) documents; Lirran: $(ls "$WORK/lirran-1" | wc -l) documents; the XML-to-legacy programs: 500 documents each"
table_header
X12_BYTES=$(bytes "$WORK/orders.x12")
table_row "Vastrin -j1" "$T_vastrin_1" "$X12_BYTES" "$R_vastrin_1" "$(ratio "$T_vastrin_1" "$T_tar") of tar -x"
table_row "Vastrin -j$JOBS" "$(t vastrin_$JOBS)" "$X12_BYTES" "$(r vastrin_$JOBS)" \
  "$(ratio_target "$(t vastrin_$JOBS)" "$T_tar" 1.2) of tar -x; $(speedup vastrin); $(peak vastrin); ${SAME[vastrin]}"
table_row "tar -x of Vastrin's output files" "$T_tar" "$(bytes "$WORK/vastrin.tar")" "$R_tar" "floor"
for name in caddow lirran; do
  input=$([ $name = caddow ] && echo "$WORK/orders.csv" || echo "$WORK/invoices.dat")
  label=$([ $name = caddow ] && echo Caddow || echo Lirran)
  table_row "$label -j1" "$(t "${name}_1")" "$(bytes "$input")" "$(r "${name}_1")"
  table_row "$label -j$JOBS" "$(t "${name}_$JOBS")" "$(bytes "$input")" "$(r "${name}_$JOBS")" \
    "$(speedup $name 3); $(peak $name); ${SAME[$name]}"
done
for name in sember toskel ostrel; do
  documents=$(case $name in sember) echo csv-docs ;; toskel) echo flat-docs ;; ostrel) echo x12-docs ;; esac)
  label=$(case $name in sember) echo Sember ;; toskel) echo Toskel ;; ostrel) echo Ostrel ;; esac)
  size=$(tree_bytes "$WORK/$documents")
  table_row "$label -j1, 500 documents" "$(t "${name}_1")" "$size" "$(r "${name}_1")"
  table_row "$label -j$JOBS, 500 documents" "$(t "${name}_$JOBS")" "$size" "$(r "${name}_$JOBS")" \
    "$(speedup $name 4); $(peak $name); ${SAME[$name]}"
done
[ "$ALL_SAME" = 1 ] && echo "every output of -j$JOBS is the same as -j1's" || echo "an output of -j$JOBS DIFFERS from -j1's"
