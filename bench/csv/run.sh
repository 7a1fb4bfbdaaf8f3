#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Throughput and peak memory of Caddow and Sember on a large order-lines CSV.
# usage: bench/csv/run.sh <build-dir> [megabytes]   (a Release build)
set -euo pipefail
BUILD=$(cd "${1:?usage: run.sh <build-dir> [megabytes]}" && pwd)
MB=${2:-100}
HERE=$(cd "$(dirname "$0")" && pwd)
EXAMPLES=$(cd "$HERE/../../examples/csv" && pwd)
source "$HERE/../measure.sh"
bench_work csv

# Description variants: a document break on the order number without partner
# directories (so that Sember can read Caddow's output directory), and no break.
sed -e 's/<PartnerBreakColumn value="1"\/>/<PartnerBreakColumn value="0"\/>/' \
    -e 's|xsi:noNamespaceSchemaLocation="../../schemas/FileDescription.xsd"|xsi:noNamespaceSchemaLocation="'"$EXAMPLES"'/../../schemas/FileDescription.xsd"|' \
    "$EXAMPLES/OrderLines.xml" > "$WORK/many.xml"
sed -e 's|xsi:noNamespaceSchemaLocation="../../schemas/FileDescription.xsd"|xsi:noNamespaceSchemaLocation="'"$EXAMPLES"'/../../schemas/FileDescription.xsd"|' \
    "$EXAMPLES/OrderLinesSingle.xml" > "$WORK/single.xml"

for size in "$MB" 10; do
  python3 "$HERE/generate.py" "$WORK/orders-$size.csv" "$size"
done

run_caddow() {  # name input description output-directory
  PREPARE="rm -rf '$4' && mkdir -p '$4'" measure "$1" "$BUILD/bin/Caddow" "$2" "$4" "$3"
}

INPUT="$WORK/orders-$MB.csv"
BYTES=$(stat -c %s "$INPUT")
run_caddow caddow_many "$INPUT" "$WORK/many.xml" "$WORK/out-many"
run_caddow caddow_many_small "$WORK/orders-10.csv" "$WORK/many.xml" "$WORK/out-many-small"
run_caddow caddow_single "$INPUT" "$WORK/single.xml" "$WORK/out-single"
measure sember "$BUILD/bin/Sember" "$WORK/out-many" "$WORK/back.csv" "$WORK/many.xml"
XML_BYTES=$(cat "$WORK"/out-many/*.xml | wc -c)
DOCS=$(ls "$WORK/out-many" | wc -l)
measure xmllint bash -c "xmllint --noout '$WORK'/out-many/*.xml"


echo "CSV input: $((BYTES / 1048576)) MB; Caddow output: $DOCS documents, $((XML_BYTES / 1048576)) MB of XML; floor: xmllint --noout"
table_header
table_row "Caddow, $DOCS documents" "$T_caddow_many" "$BYTES" "$R_caddow_many" "$(ratio "$T_caddow_many" "$T_xmllint")"
table_row "Caddow, same on 10 MB" "$T_caddow_many_small" "$(stat -c %s "$WORK/orders-10.csv")" "$R_caddow_many_small"
table_row "Caddow, one document" "$T_caddow_single" "$BYTES" "$R_caddow_single" "$(ratio "$T_caddow_single" "$T_xmllint")"
table_row "Sember over the $DOCS documents" "$T_sember" "$XML_BYTES" "$R_sember" "$(ratio "$T_sember" "$T_xmllint")"
table_row "xmllint --noout, same documents" "$T_xmllint" "$XML_BYTES" "$R_xmllint" "floor"
if cmp -s "$INPUT" "$WORK/back.csv"; then echo "Sember's output is identical to the CSV input"; else echo "Sember's output differs from the CSV input"; fi
