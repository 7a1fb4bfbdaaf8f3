#!/usr/bin/env bash
# Throughput and peak memory of Caddow and Sember on a large order-lines CSV.
# usage: bench/csv/run.sh <build-dir> [megabytes]   (a Release build)
set -euo pipefail
BUILD=$(cd "${1:?usage: run.sh <build-dir> [megabytes]}" && pwd)
MB=${2:-100}
HERE=$(cd "$(dirname "$0")" && pwd)
EXAMPLES=$(cd "$HERE/../../examples/csv" && pwd)
WORK=${BENCH_WORK:-${TMPDIR:-/tmp}/csv-bench}
mkdir -p "$WORK"

# Description variants: a document break on the order number without partner
# directories (so that Sember can read Caddow's output directory), and no break.
sed -e 's/<PartnerBreakColumn value="1"\/>/<PartnerBreakColumn value="0"\/>/' \
    -e 's|xsi:noNamespaceSchemaLocation="../../schemas/FileDescription.xsd"|xsi:noNamespaceSchemaLocation="'"$EXAMPLES"'/../../schemas/FileDescription.xsd"|' \
    "$EXAMPLES/OrderLines.xml" > "$WORK/many.xml"
sed -e 's|xsi:noNamespaceSchemaLocation="../../schemas/FileDescription.xsd"|xsi:noNamespaceSchemaLocation="'"$EXAMPLES"'/../../schemas/FileDescription.xsd"|' \
    "$EXAMPLES/OrderLinesSingle.xml" > "$WORK/single.xml"

for size in "$MB" 10; do
  [ -f "$WORK/orders-$size.csv" ] || python3 "$HERE/generate.py" "$WORK/orders-$size.csv" "$size"
done

source "$HERE/../measure.sh"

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


echo "CSV input: $((BYTES / 1048576)) MB; Caddow output: $DOCS documents, $((XML_BYTES / 1048576)) MB of XML"
printf '%-34s %8s %14s %12s %s\n' run seconds throughput "peak RSS" "vs xmllint --noout"
printf '%-34s %8s %14s %9s KB %s\n' "Caddow, $DOCS documents" "$T_caddow_many" "$(mbps "$BYTES" "$T_caddow_many")" "$R_caddow_many" "$(ratio "$T_caddow_many" "$T_xmllint")"
printf '%-34s %8s %14s %9s KB\n' "Caddow, same on 10 MB" "$T_caddow_many_small" "$(mbps "$(stat -c %s "$WORK/orders-10.csv")" "$T_caddow_many_small")" "$R_caddow_many_small"
printf '%-34s %8s %14s %9s KB %s\n' "Caddow, one document" "$T_caddow_single" "$(mbps "$BYTES" "$T_caddow_single")" "$R_caddow_single" "$(ratio "$T_caddow_single" "$T_xmllint")"
printf '%-34s %8s %14s %9s KB %s\n' "Sember over the $DOCS documents" "$T_sember" "$(mbps "$XML_BYTES" "$T_sember")" "$R_sember" "$(ratio "$T_sember" "$T_xmllint")"
printf '%-34s %8s %14s %9s KB\n' "xmllint --noout, same documents" "$T_xmllint" "$(mbps "$XML_BYTES" "$T_xmllint")" "$R_xmllint"
if cmp -s "$INPUT" "$WORK/back.csv"; then echo "Sember's output is identical to the CSV input"; else echo "Sember's output differs from the CSV input"; fi
