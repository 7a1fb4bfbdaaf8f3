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

# Row/Column: CSV -> XML (validated against schemas/CSVFile.xsd) -> CSV.
step "$bin/Quorrel" "$root/examples/basic/orders.csv" "$out/orders.xml" -v
step "$bin/Pallix" "$out/orders.xml" "$out/orders-back.csv" -v
