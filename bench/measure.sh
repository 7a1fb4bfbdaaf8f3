# SPDX-License-Identifier: Apache-2.0
# What the benchmark scripts share; source it after setting WORK (the directory of the
# timing files).
#
# measure NAME COMMAND...: elapsed seconds and peak resident memory, into T_NAME and R_NAME.
# Each command runs RUNS times (default 3) and the fastest run counts: the machines
# this runs on are shared, and a slow run says more about the neighbours than about
# the program. PREPARE, when set, is run (untimed) before every run.
RUNS=${RUNS:-3}
measure() {
  local name=$1; shift
  local best="" peak=0 run elapsed rss
  for ((run = 1; run <= RUNS; run++)); do
    [ -z "${PREPARE:-}" ] || bash -c "$PREPARE"
    /usr/bin/time -v "$@" > "$WORK/$name.stdout" 2> "$WORK/$name.time" || { echo "$name failed:"; tail -5 "$WORK/$name.time"; exit 1; }
    elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$WORK/$name.time" | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }')
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$WORK/$name.time")
    if [ -z "$best" ] || awk -v a="$elapsed" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$elapsed; fi
    [ "$rss" -gt "$peak" ] && peak=$rss
  done
  eval "T_$name=$best; R_$name=$peak"
}

# mbps BYTES SECONDS, ratio A B: throughput and a ratio of two times, for the tables.
# ratio_target A B TARGET: the ratio and whether it is within TARGET.
mbps() { awk -v b="$1" -v t="$2" 'BEGIN { if (t > 0) printf "%.1f MB/s", b / 1048576 / t; else print "-" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }
ratio_target() {
  awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { if (b <= 0) { print "-"; exit }
    r = a / b; printf "%.2fx (target %.1fx: %s)", r, t, r <= t ? "met" : "MISSED" }'
}

# bench_work NAME: a new temporary directory as WORK for one benchmark's inputs and
# outputs (they reach a gigabyte and more), removed when the script ends, however it
# ends. BENCH_KEEP=1 keeps it and says where it is.
bench_work() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/$1-bench.XXXXXX")
  if [ "${BENCH_KEEP:-0}" = 1 ]; then
    trap 'echo "inputs and outputs kept in $WORK"' EXIT
  else
    trap 'rm -rf "$WORK"' EXIT
    trap 'exit 130' INT TERM
  fi
}

# The one layout of every benchmark's results: table_header, then table_row LABEL
# SECONDS BYTES RSS_KB [NOTE] per run: seconds, throughput of BYTES (or "-"), peak
# resident memory in MB, and a note (the ratio to the floor of the benchmark).
table_header() {
  printf '%-44s %8s %10s %9s  %s\n' "run" "seconds" "MB/s" "peak MB" "vs floor"
}
table_row() {
  local label=$1 seconds=$2 bytes=$3 rss=$4 note=${5:-}
  awk -v l="$label" -v s="$seconds" -v b="$bytes" -v r="$rss" -v n="$note" 'BEGIN {
    rate = (b == "-" || s <= 0) ? "-" : sprintf("%.1f", b / 1048576 / s)
    printf "%-44s %8.2f %10s %9.1f  %s\n", l, s, rate, r / 1024, n }'
}
