#!/usr/bin/env bash
# Benchmark of the basic converters: Quorrel on a generated ~100 MB CSV file, Pallix
# on Quorrel's output, and `xmllint --noout` on that same XML as the yardstick.
# Reports wall time, throughput (MB/s of the program's input) and peak memory
# (maximum resident set size) of each, and the times relative to xmllint.
#
# usage: bench/basic/run.sh <build-dir> [megabytes]   (a Release build; default 100 MB)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?usage: run.sh <build-dir> [megabytes]}" && pwd)"
size="${2:-100}"
bin="$build/bin"
work="$build/bench-basic"
mkdir -p "$work"

for tool in /usr/bin/time xmllint python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed (scripts/setup.sh installs it)" >&2; exit 1; }
done

csv="$work/input.csv"
xml="$work/output.xml"
back="$work/back.csv"
if [ ! -f "$csv" ] || [ "$(cat "$work/input.size" 2>/dev/null)" != "$size" ]; then
  echo "Generating $size MB of CSV in $csv"
  python3 "$root/bench/basic/generate.py" "$csv" "$size"
  echo "$size" > "$work/input.size"
fi

# measure NAME INPUT COMMAND...: runs the command under /usr/bin/time -v and prints
# one line; leaves the wall time in seconds in $seconds.
measure() {
  local name="$1" input="$2"
  shift 2
  local log="$work/$name.time"
  if ! /usr/bin/time -v "$@" >"$work/$name.out" 2>"$log"; then
    echo "$name failed:" >&2
    cat "$work/$name.out" "$log" >&2
    exit 1
  fi
  local wall rss bytes
  wall="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$log")"
  rss="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")"
  bytes="$(stat -c %s "$input")"
  seconds="$(python3 -c '
import sys
parts = sys.argv[1].split(":")
s = 0.0
for p in parts:
    s = s * 60 + float(p)
print("%.3f" % s)' "$wall")"
  python3 -c '
import sys
name, seconds, rss, size = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rate = size / 1e6 / seconds if seconds > 0 else float("inf")
print("%-16s %8.2f s  %8.1f MB/s  peak %7.1f MB   (input %.1f MB)" % (name, seconds, rate, rss / 1024, size / 1e6))
' "$name" "$seconds" "$rss" "$bytes"
}

export TAVSCHEMAS="$root/schemas/"
measure "Quorrel" "$csv" "$bin/Quorrel" "$csv" "$xml"
quorrel_s="$seconds"
measure "Pallix" "$xml" "$bin/Pallix" "$xml" "$back"
pallix_s="$seconds"
measure "xmllint --noout" "$xml" xmllint --noout --huge "$xml"
xmllint_s="$seconds"

python3 -c '
import sys
q, p, x = (float(v) for v in sys.argv[1:4])
def line(name, t, target):
    ratio = t / x if x > 0 else float("inf")
    print("%-8s %.2fx the xmllint time (target %.1fx): %s" % (name, ratio, target, "met" if ratio <= target else "MISSED"))
line("Quorrel", q, 2.5)
line("Pallix", p, 1.5)
' "$quorrel_s" "$pallix_s" "$xmllint_s"
