#!/usr/bin/env bash
# Runs each converter pair on the bundled examples; the results go to <build>/examples-out/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
bin="$build/bin"
out="$build/examples-out"
rm -rf "$out"
mkdir -p "$out"
export TAVSCHEMAS="$root/schemas/"

step() {
  echo
  echo "== $*"
  "$@"
}

# Compares the input with what the way back wrote, and says so when they are the same.
same() {
  echo
  echo "== cmp $1 $2"
  cmp "$1" "$2"
  echo "identical"
}

# Row/Column: CSV -> XML (validated against schemas/CSVFile.xsd) -> CSV.
step "$bin/Quorrel" "$root/examples/basic/orders.csv" "$out/orders.xml" -v
step "$bin/Pallix" "$out/orders.xml" "$out/orders-back.csv" -v

# CSV: order lines -> XML documents (document break on the order, partner directories
# per customer), validated, then back to CSV per partner directory.
csv="$out/csv"
mkdir -p "$csv/docs" "$csv/single"
# The documents name ../../OrderLines.xsd (partner directories) and ../OrderLines.xsd.
cp "$root/examples/csv/OrderLines.xsd" "$csv/"
step "$bin/Caddow" "$root/examples/csv/order-lines.csv" "$csv/docs" "$root/examples/csv/OrderLines.xml" -v
for partner in "$csv"/docs/*/; do
  name="$(basename "$partner")"
  step "$bin/Sember" "$partner" "$csv/$name.csv" "$root/examples/csv/OrderLines.xml" -v
done
# One document for the whole file, and the way back gives the input byte for byte.
step "$bin/Caddow" "$root/examples/csv/order-lines.csv" "$csv/single" "$root/examples/csv/OrderLinesSingle.xml" -v
step "$bin/Sember" "$csv/single" "$csv/order-lines.csv" "$root/examples/csv/OrderLinesSingle.xml" -v
same "$root/examples/csv/order-lines.csv" "$csv/order-lines.csv"

# Flat files: invoices in fixed-length and CR LF terminated records -> one XML document
# per invoice (nested line-item groups), validated, then back to the flat file.
flat="$out/flat"
mkdir -p "$flat/fixed" "$flat/crlf"
# The documents name ../Invoice.xsd.
cp "$root/examples/flat/Invoice.xsd" "$flat/"
for variant in fixed crlf; do
  description="$root/examples/flat/Invoice$( [ $variant = fixed ] && echo Fixed || echo CRLF ).xml"
  step "$bin/Lirran" "$root/examples/flat/invoices-$variant.dat" "$flat/$variant" "$description" -v
  step "$bin/Toskel" "$flat/$variant" "$flat/invoices-$variant.dat" "$description" -v
  same "$root/examples/flat/invoices-$variant.dat" "$flat/invoices-$variant.dat"
done
# X12: one interchange of three functional groups (850, 810, 856) with a line break after
# every segment -> one document per transaction set in a directory per group, each
# validated against its schema, and a 997 acknowledgment per group in FA_Out.
x12="$out/x12"
mkdir -p "$x12"
# The documents name ../TS850.xsd (and so on) from their group directories.
cp "$root"/examples/x12/TS*.xsd "$x12/"
step "$bin/Vastrin" "$root/examples/x12/sample-4010.x12" "$x12" "$root/examples/x12/" -v
expected="FA_Out/QUELLBROOK-IN.xml FA_Out/QUELLBROOK-PO.xml FA_Out/QUELLBROOK-SH.xml QUELLBROOKIN/TS8100001.xml QUELLBROOKPO/TS8500001.xml QUELLBROOKPO/TS8500002.xml QUELLBROOKSH/TS8560001.xml"
written="$(cd "$x12" && find . -name '*.xml' | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
if [ "$written" != "$expected" ]; then
  echo "Vastrin wrote: $written" >&2
  echo "expected:      $expected" >&2
  exit 1
fi

# And back: each group directory -> one interchange through Ostrel, with the control
# numbers in a fresh copy of the control file; between ST and SE the three interchanges
# hold the segments of the sample, in the same order.
home="$x12/home"
mkdir -p "$home"
cp "$root/examples/x12/EDIControl.xml" "$home/"
for group in PO-850 IN-810 SH-856; do
  kind=${group%-*}
  TAVHOME="$home" step "$bin/Ostrel" "$x12/QUELLBROOK$kind" "$x12/$kind.x12" "$root/examples/x12/QUELLBROOK-$group-004010.xml"
done
# The segments from each ST to its SE, one per line.
transaction_sets() { tr -d '\r\n' | tr '~' '\n' | awk '/^ST\*/ { inside = 1 } inside { print } /^SE\*/ { inside = 0 }'; }
if ! diff <(transaction_sets < "$root/examples/x12/sample-4010.x12") \
          <(cat "$x12/PO.x12" "$x12/IN.x12" "$x12/SH.x12" | transaction_sets) > "$x12/round-trip.diff"; then
  echo "Ostrel's interchanges differ from the sample between ST and SE (see $x12/round-trip.diff)" >&2
  exit 1
fi
echo "Ostrel wrote the transaction sets of the sample back, segment for segment: identical"

echo
echo "All examples converted; results in $out"
