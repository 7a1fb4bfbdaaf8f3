#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Peak memory of the programs that read XML documents on inputs made to make a reader
# large (bench/limits/generate.py): a run of blanks between two records (BLANKS_MB, 1024
# by default), one record of 10,000,000 empty fields, 1,000,000 elements nested in a
# field, and (Sember and Toskel, which read a directory) 1,000 documents of 1,000 names
# of their own. The first two and the last are read to their end; a record that large
# and a nesting that deep are refused, with their messages. Each peak is to stay under
# 64 MB. With a second build directory (say, of the main branch) its programs run on the
# same inputs, for the figures of before; their outcomes are shown, not checked.
#
# usage: bench/limits/run.sh <build-dir> [base-build-dir]   (Release builds)
set -euo pipefail
BUILD=$(cd "${1:?usage: run.sh <build-dir> [base-build-dir]}" && pwd)
BASE=${2:+$(cd "$2" && pwd)}
BLANKS_MB=${BLANKS_MB:-1024}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
for tool in /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done
source "$HERE/../measure.sh"
bench_work limits

# The descriptions; the CSV one with its schema named by an absolute path, as bench/csv does.
sed -e 's|xsi:noNamespaceSchemaLocation="../../schemas/FileDescription.xsd"|xsi:noNamespaceSchemaLocation="'"$ROOT"'/schemas/FileDescription.xsd"|' \
  "$ROOT/examples/csv/OrderLinesSingle.xml" > "$WORK/single.xml"
declare -A DESCRIPTION=([Sember]="$WORK/single.xml" [Toskel]="$ROOT/examples/flat/InvoiceFixed.xml")

# command BIN PROGRAM INPUT: the command line of PROGRAM on INPUT (a document, or a
# directory of documents for Sember and Toskel), into COMMAND.
command_of() {
  case $2 in
    Pallix) COMMAND=("$1/Pallix" "$3" "$WORK/out") ;;
    *) COMMAND=("$1/$2" "$3" "$WORK/out" "${DESCRIPTION[$2]}") ;;
  esac
}

# run_once NAME COMMAND...: one run (a peak needs no repeats), its seconds, peak and exit
# status into T_NAME, R_NAME and S_NAME, its standard error kept in $WORK/NAME.err.
run_once() {
  local name=$1; shift
  rm -f "$WORK/out"
  local status=0
  /usr/bin/time -v -o "$WORK/$name.time" "$@" > /dev/null 2> "$WORK/$name.err" || status=$?
  local elapsed rss
  elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$WORK/$name.time" | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }')
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$WORK/$name.time")
  eval "T_$name=$elapsed; R_$name=$rss; S_$name=$status"
}

# outcome NAME: "exit N" and the first line of standard error.
outcome() {
  local status_var="S_$1"
  echo "exit ${!status_var}$(head -1 "$WORK/$1.err" | sed 's/^/: /')"
}

MISSED=0
echo "peak resident memory on each input; the limit under test is a peak of 64 MB"
table_header
for program in Sember Toskel Pallix; do
  for kind in blanks fields nested names; do
    [ "$kind" = names ] && [ "$program" = Pallix ] && continue
    # What each input is to give: a run to its end, or the refusal of the limit it meets.
    case $kind in
      blanks) input="$WORK/$program-blanks.xml"; count=$BLANKS_MB; want="exit 0"; label="$BLANKS_MB MB of blanks between records" ;;
      fields) input="$WORK/$program-fields.xml"; count=10000000; want="exit 1: Error - Record element larger than 16 MB"; label="a record of 10,000,000 empty fields" ;;
      nested) input="$WORK/$program-nested.xml"; count=1000000; want="exit 1: Error - Elements nested more than 256 deep"; label="1,000,000 nested elements" ;;
      names) input="$WORK/names"; count=1000; want="exit 0"; label="1,000 documents of 1,000 names" ;;
    esac
    python3 "$HERE/generate.py" "$program" "$kind" "$input" "$count"
    [ "$kind" = names ] || [ "$program" = Pallix ] || { mkdir -p "$WORK/in"; mv "$input" "$WORK/in/"; input="$WORK/in"; }
    bytes=$(du -sb "$input" | cut -f1)
    command_of "$BUILD/bin" "$program" "$input"
    run_once new "${COMMAND[@]}"
    got=$(outcome new)
    verdict="met"
    if [ "${got#"$want"}" = "$got" ]; then verdict="MISSED ($got)"; MISSED=1; fi
    awk -v r="$R_new" 'BEGIN { exit !(r >= 64 * 1024) }' && { verdict="MISSED (peak)"; MISSED=1; }
    table_row "$program, $label" "$T_new" "$bytes" "$R_new" "$verdict"
    if [ -n "$BASE" ]; then
      command_of "$BASE/bin" "$program" "$input"
      run_once base "${COMMAND[@]}"
      table_row "  base build" "$T_base" "$bytes" "$R_base" "$(outcome base | cut -c1-60)"
    fi
    rm -rf "$input" "$WORK/out"
  done
done
[ $MISSED -eq 0 ] || { echo "run.sh: an input did not give its outcome, or a peak reached 64 MB" >&2; exit 1; }
