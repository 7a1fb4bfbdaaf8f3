#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Throughput and peak memory of Vastrin on a large interchange of purchase orders, side
# by side with its floor (xmllint --noout reading back every document Vastrin wrote) and
# with node-x12 1.7.1 parsing the same interchange into its object model.
# usage: bench/x12/run.sh <build-dir> [orders]   (a Release build; default 32000 orders)
set -euo pipefail
BUILD=$(cd "${1:?usage: run.sh <build-dir> [orders]}" && pwd)
ORDERS=${2:-32000}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
EXAMPLES="$ROOT/examples/x12"
source "$HERE/../measure.sh"
bench_work x12

command -v npm >/dev/null && command -v node >/dev/null || bash "$ROOT/scripts/setup.sh" --bench

INPUT="$WORK/orders-$ORDERS.x12"
python3 "$HERE/generate.py" "$INPUT" "$ORDERS"
# The example description, with its own schema found from the work directory.
mkdir -p "$WORK/desc"
sed -e 's|xsi:noNamespaceSchemaLocation="../../schemas/FileDescription.xsd"|xsi:noNamespaceSchemaLocation="'"$ROOT"'/schemas/FileDescription.xsd"|' \
  "$EXAMPLES/QUELLBROOK-PO-850-004010.xml" > "$WORK/desc/QUELLBROOK-PO-850-004010.xml"

# node-x12, pinned, in a directory of its own in the build tree (nothing is installed
# globally, and it is kept from run to run: it is a tool, not an input).
NODE_DIR="$BUILD/bench-tools/node-x12"
if [ ! -f "$NODE_DIR/node_modules/node-x12/package.json" ]; then
  mkdir -p "$NODE_DIR"
  (cd "$NODE_DIR" && npm init -y >/dev/null && npm install --no-audit --no-fund --silent node-x12@1.7.1)
fi
cp "$HERE/parse-node-x12.js" "$NODE_DIR/"

run_vastrin() {  # name input
  PREPARE="rm -rf '$WORK/out-$1' && mkdir -p '$WORK/out-$1'" measure "$1" "$BUILD/bin/Vastrin" "$2" "$WORK/out-$1" "$WORK/desc/"
}

# A tenth of the orders as well: the peak memory must not grow with the interchange.
SMALL_INPUT="$WORK/orders-$((ORDERS / 10)).x12"
python3 "$HERE/generate.py" "$SMALL_INPUT" "$((ORDERS / 10))"
run_vastrin vastrin "$INPUT"
run_vastrin vastrin_small "$SMALL_INPUT"
DOCS=$(find "$WORK/out-vastrin" -name '*.xml' | wc -l)
XML_BYTES=$(find "$WORK/out-vastrin" -name '*.xml' -exec cat {} + | wc -c)
measure xmllint bash -c "cd '$WORK/out-vastrin' && find . -name '*.xml' -print0 | xargs -0 xmllint --noout"
measure node_x12 node "$NODE_DIR/parse-node-x12.js" "$INPUT"

# Ostrel over the same documents, each run with a fresh control file.
mkdir -p "$WORK/home"
export TAVHOME="$WORK/home"
PREPARE="cp '$EXAMPLES/EDIControl.xml' '$WORK/home/'" measure ostrel "$BUILD/bin/Ostrel" "$WORK/out-vastrin/QUELLBROOKPO" "$WORK/back.x12" "$WORK/desc/QUELLBROOK-PO-850-004010.xml"
PREPARE="rm -rf '$WORK/small-docs' && mkdir -p '$WORK/small-docs' && cp '$EXAMPLES/EDIControl.xml' '$WORK/home/' && find '$WORK/out-vastrin_small/QUELLBROOKPO' -name '*.xml' -exec cp -t '$WORK/small-docs' {} +" \
  measure ostrel_small "$BUILD/bin/Ostrel" "$WORK/small-docs" "$WORK/back-small.x12" "$WORK/desc/QUELLBROOK-PO-850-004010.xml"
# The segments between each ST and its SE, one per line (ST02 and SE02 are Ostrel's own
# control numbers, so the ST and SE segments themselves are left out).
transaction_sets() { tr -d '\r\n' | tr '~' '\n' | awk '/^SE\*/ { inside = 0 } inside { print } /^ST\*/ { inside = 1 }'; }
if cmp -s <(transaction_sets < "$INPUT") <(transaction_sets < "$WORK/back.x12"); then
  SAME="Ostrel's interchange holds the transaction sets of the input, segment for segment"
else
  SAME="Ostrel's interchange DIFFERS from the input between ST and SE"
fi
BYTES=$(stat -c %s "$INPUT")


echo "X12 input: $((BYTES / 1048576)) MB, $ORDERS purchase orders; Vastrin output: $DOCS documents, $((XML_BYTES / 1048576)) MB of XML; floor: xmllint --noout"
echo "node-x12: $(cat "$WORK/node_x12.stdout")"
table_header
table_row "Vastrin" "$T_vastrin" "$BYTES" "$R_vastrin" "$(ratio "$T_vastrin" "$T_xmllint")"
table_row "Vastrin, a tenth of the orders" "$T_vastrin_small" "$(stat -c %s "$SMALL_INPUT")" "$R_vastrin_small"
table_row "xmllint --noout over Vastrin's output" "$T_xmllint" "$XML_BYTES" "$R_xmllint" "floor"
table_row "node-x12 1.7.1 parse" "$T_node_x12" "$BYTES" "$R_node_x12" "$(ratio "$T_node_x12" "$T_xmllint")"
table_row "Ostrel over Vastrin's documents" "$T_ostrel" "$XML_BYTES" "$R_ostrel" "$(ratio "$T_ostrel" "$T_xmllint")"
table_row "Ostrel, a tenth of the documents" "$T_ostrel_small" "-" "$R_ostrel_small"
echo "Vastrin's throughput is $(ratio "$T_node_x12" "$T_vastrin") that of node-x12"
echo "$SAME"
