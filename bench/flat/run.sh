#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Throughput and peak memory of Lirran and Toskel on a large flat file in the layout
# of examples/flat, against `xmllint --noout` over the same XML documents.
#
#   bench/flat/run.sh <build-dir> [fixed|crlf] [documents] [lines per document]
#
# Use a release build (cmake -DCMAKE_BUILD_TYPE=Release). The defaults make about
# 100 MB of fixed records in 500 documents (one Lirran run writes at most 999).
set -euo pipefail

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

source "$HERE/../measure.sh"
bench_work flat
c++ -O2 -std=c++20 -o "$WORK/generate" "$HERE/generate.cpp"
"$WORK/generate" "$WORK/input.dat" "$FORMAT" "$DOCUMENTS" "$LINES"
cp "$ROOT/examples/flat/Invoice.xsd" "$WORK/"
mkdir "$WORK/xml"

INPUT_BYTES=$(stat -c %s "$WORK/input.dat")
PREPARE="rm -rf '$WORK/xml' && mkdir '$WORK/xml'" measure lirran "$BUILD/bin/Lirran" "$WORK/input.dat" "$WORK/xml" "$DESCRIPTION"
XML_BYTES=$(cat "$WORK"/xml/*.xml | wc -c)
measure xmllint sh -c 'xmllint --noout "$0"/*.xml' "$WORK/xml"
measure toskel "$BUILD/bin/Toskel" "$WORK/xml" "$WORK/output.dat" "$DESCRIPTION"

echo "input: $FORMAT records, $DOCUMENTS documents of $LINES lines, $((INPUT_BYTES / 1048576)) MB;" \
  "XML: $(ls "$WORK/xml" | wc -l) documents, $((XML_BYTES / 1048576)) MB; floor: xmllint --noout"
table_header
table_row "Lirran (flat -> XML)" "$T_lirran" "$INPUT_BYTES" "$R_lirran" "$(ratio_target "$T_lirran" "$T_xmllint" 3)"
table_row "Toskel (XML -> flat)" "$T_toskel" "$XML_BYTES" "$R_toskel" "$(ratio_target "$T_toskel" "$T_xmllint" 2)"
table_row "xmllint --noout, same documents" "$T_xmllint" "$XML_BYTES" "$R_xmllint" "floor"
if cmp -s "$WORK/input.dat" "$WORK/output.dat"; then
  echo "round trip: Toskel gave back the input byte for byte"
else
  echo "round trip: output differs from the input (directory order?)"
fi
