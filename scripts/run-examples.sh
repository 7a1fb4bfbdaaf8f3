#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs each converter pair on the bundled examples; the results go to <build>/examples-out/.
#
#   scripts/run-examples.sh [<build>]       the programs of a build tree, this checkout's examples
#   scripts/run-examples.sh --installed     the installed programs on the installed examples and
#                                           schemas, in a temporary directory (removed after)
#   scripts/run-examples.sh --staged <dir>  the same for an install staged under <dir> (DESTDIR
#                                           and prefix: <dir>/bin, <dir>/share/...), whose example
#                                           descriptions name a schema that is not in place yet
set -euo pipefail
if [ "${1:-}" = "--installed" ] || [ "${1:-}" = "--staged" ]; then
  # Nothing of the checkout is used: the programs on the PATH, the examples and schemas
  # where the package puts them (their descriptions name the installed schema).
  if [ "$1" = "--staged" ]; then
    staged="$(cd "${2:?usage: run-examples.sh --staged <dir>}" && pwd)"
    examples="$staged/share/doc/tavconv/examples"
    schemas="$staged/share/tavconv/schemas"
    bin="$staged/bin"
  else
    examples=/usr/share/doc/tavconv/examples
    schemas=/usr/share/tavconv/schemas
    bin="$(dirname "$(command -v Caddow)")"
  fi
  out="$(mktemp -d "${TMPDIR:-/tmp}/tavconv-examples.XXXXXX")"
  trap 'rm -rf "$out"' EXIT
  cd "$out"
else
  root="$(cd "$(dirname "$0")/.." && pwd)"
  examples="$root/examples"
  schemas="$root/schemas"
  build="$(cd "${1:-build}" && pwd)"
  bin="$build/bin"
  out="$build/examples-out"
  rm -rf "$out"
  mkdir -p "$out"
fi
export TAVSCHEMAS="$schemas/"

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
step "$bin/Quorrel" "$examples/basic/orders.csv" "$out/orders.xml" -v
step "$bin/Pallix" "$out/orders.xml" "$out/orders-back.csv" -v

# CSV: order lines -> XML documents (document break on the order, partner directories
# per customer), validated, then back to CSV per partner directory.
csv="$out/csv"
mkdir -p "$csv/docs" "$csv/single"
# The documents name ../../OrderLines.xsd (partner directories) and ../OrderLines.xsd.
cp "$examples/csv/OrderLines.xsd" "$csv/"
step "$bin/Caddow" "$examples/csv/order-lines.csv" "$csv/docs" "$examples/csv/OrderLines.xml" -v
for partner in "$csv"/docs/*/; do
  name="$(basename "$partner")"
  step "$bin/Sember" "$partner" "$csv/$name.csv" "$examples/csv/OrderLines.xml" -v
done
# One document for the whole file, and the way back gives the input byte for byte.
step "$bin/Caddow" "$examples/csv/order-lines.csv" "$csv/single" "$examples/csv/OrderLinesSingle.xml" -v
step "$bin/Sember" "$csv/single" "$csv/order-lines.csv" "$examples/csv/OrderLinesSingle.xml" -v
same "$examples/csv/order-lines.csv" "$csv/order-lines.csv"

# Flat files: invoices in fixed-length and CR LF terminated records -> one XML document
# per invoice (nested line-item groups), validated, then back to the flat file.
flat="$out/flat"
mkdir -p "$flat/fixed" "$flat/crlf"
# The documents name ../Invoice.xsd.
cp "$examples/flat/Invoice.xsd" "$flat/"
for variant in fixed crlf; do
  description="$examples/flat/Invoice$( [ $variant = fixed ] && echo Fixed || echo CRLF ).xml"
  step "$bin/Lirran" "$examples/flat/invoices-$variant.dat" "$flat/$variant" "$description" -v
  step "$bin/Toskel" "$flat/$variant" "$flat/invoices-$variant.dat" "$description" -v
  same "$examples/flat/invoices-$variant.dat" "$flat/invoices-$variant.dat"
done
# X12: one interchange of three functional groups (850, 810, 856) with a line break after
# every segment -> one document per transaction set in a directory per group, each
# validated against its schema, and a 997 acknowledgment per group in FA_Out.
x12="$out/x12"
mkdir -p "$x12"
# The documents name ../TS850.xsd (and so on) from their group directories.
cp "$examples"/x12/TS*.xsd "$x12/"
step "$bin/Vastrin" "$examples/x12/sample-4010.x12" "$x12" "$examples/x12/" -v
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
cp "$examples/x12/EDIControl.xml" "$home/"
for group in PO-850 IN-810 SH-856; do
  kind=${group%-*}
  TAVHOME="$home" step "$bin/Ostrel" "$x12/QUELLBROOK$kind" "$x12/$kind.x12" "$examples/x12/QUELLBROOK-$group-004010.xml"
done
# The segments from each ST to its SE, one per line.
transaction_sets() { tr -d '\r\n' | tr '~' '\n' | awk '/^ST\*/ { inside = 1 } inside { print } /^SE\*/ { inside = 0 }'; }
if ! diff <(transaction_sets < "$examples/x12/sample-4010.x12") \
          <(cat "$x12/PO.x12" "$x12/IN.x12" "$x12/SH.x12" | transaction_sets) > "$x12/round-trip.diff"; then
  echo "Ostrel's interchanges differ from the sample between ST and SE (see $x12/round-trip.diff)" >&2
  exit 1
fi
echo "Ostrel wrote the transaction sets of the sample back, segment for segment: identical"

# Describe: the schema of the CSV example's documents; a first description of a CSV file
# with a header line and of the X12 sample's kinds, each with its schema beside it, which
# the documents find there (no copies); through the converters with -v and back.
describe="$out/describe"
mkdir -p "$describe/csv/docs" "$describe/x12/descriptions" "$describe/x12/docs" "$describe/x12/home"
step "$bin/Describe" schema "$examples/csv/OrderLines.xml" "$describe/OrderLines.xsd"
step "$bin/Describe" csv "$examples/basic/orders.csv" "$describe/csv/Orders.xml"
step "$bin/Caddow" "$examples/basic/orders.csv" "$describe/csv/docs" "$describe/csv/Orders.xml" -v
step "$bin/Sember" "$describe/csv/docs" "$describe/csv/orders.csv" "$describe/csv/Orders.xml" -v
step "$bin/Describe" x12 "$describe/x12/descriptions/" "$examples/x12/sample-4010.x12"
step "$bin/Vastrin" "$examples/x12/sample-4010.x12" "$describe/x12/docs" "$describe/x12/descriptions/" -v
cp "$examples/x12/EDIControl.xml" "$describe/x12/home/"
for group in PO-850 IN-810 SH-856; do
  kind=${group%-*}
  TAVHOME="$describe/x12/home" step "$bin/Ostrel" "$describe/x12/docs/QUELLBROOK$kind" "$describe/x12/$kind.x12" \
    "$describe/x12/descriptions/QUELLBROOK-$group-004010.xml" -v
done
if ! diff <(transaction_sets < "$examples/x12/sample-4010.x12") \
          <(cat "$describe/x12/PO.x12" "$describe/x12/IN.x12" "$describe/x12/SH.x12" | transaction_sets) \
          > "$describe/x12/round-trip.diff"; then
  echo "With the descriptions Describe wrote, Ostrel's interchanges differ from the sample between ST and SE" >&2
  exit 1
fi
echo "With the descriptions Describe wrote, the transaction sets of the sample came back: identical"

echo
if [ "${1:-}" = "--installed" ]; then
  echo "All examples converted by the installed programs"
elif [ "${1:-}" = "--staged" ]; then
  echo "All examples converted by the staged programs"
else
  echo "All examples converted; results in $out"
fi
