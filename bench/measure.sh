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
mbps() { awk -v b="$1" -v t="$2" 'BEGIN { if (t > 0) printf "%.1f MB/s", b / 1048576 / t; else print "-" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }
