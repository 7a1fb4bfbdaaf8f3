#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer targets of tests/fuzz with clang (the whole project under the
# fuzzer's coverage, AddressSanitizer and UndefinedBehaviorSanitizer) in build-fuzz,
# gathers a seed corpus per target from the test fixtures and examples, and runs the
# targets one after the other. Fails when any target finds something: the inputs are
# kept in build-fuzz/fuzz/findings/<target>/, the output in build-fuzz/fuzz/<target>.log.
#
#   FUZZ_SECONDS=N       seconds per target (default 60)
#   FUZZ_TARGETS="a b"   run only these targets
#   FUZZ_BUILD=dir       the build tree (default build-fuzz)
#   FUZZ_NO_BUILD=1      run what is built already (no install, configure or build)
#
# Each target grows its corpus in build-fuzz/fuzz/corpus/<target>/ from run to run.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
read -r -a targets <<<"${FUZZ_TARGETS:-csv_records row_columns flat_records cells file_description x12_segments x12_envelope x12_segment_writer edi_control describe_samples}"
out="$build/fuzz"

if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
  bash "$root/scripts/setup.sh" --fuzz
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DFUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j "$(nproc)"
fi

# Files of the fixtures and examples whose names end in one of the given suffixes.
fixtures() {
  local pattern=()
  for suffix in "$@"; do pattern+=(-o -name "*$suffix"); done
  find "$root/examples" "$root/tests" -path "$root/tests/fuzz" -prune -o -type f \
    \( -false "${pattern[@]}" \) -print |
    grep -E "^$root/examples/|/fixtures/" | sort
}

# Copies files into a seed directory, named by their path in the tree.
copy_seeds() {
  local dir="$1" file
  shift
  for file in "$@"; do
    cp "$file" "$dir/$(echo "${file#"$root"/}" | tr '/' '_')"
  done
}

# Field values for the cell target: CSV fields and element texts of the fixtures.
cell_values() {
  {
    cat $(fixtures .csv) | tr ',' '\n' | tr -d '"\r'
    cat $(fixtures .xml) | grep -v -E 'FileDescription|<xs:' | sed -e 's/<[^>]*>/\n/g' | tr -d '\r'
  } | grep -v -E '^[[:space:]]*$' | awk 'length($0) <= 40 && !seen[$0]++' | head -n 40
}

# The cell target's header (see tests/fuzz/cells.cpp): data type, flags, Length,
# MinLength, MaxLength (each stored as number + 20) and four fill characters
# (stored as character - 0x20).
cell_seeds() {
  local dir="$1" type value n=0
  local headers=(
    '\001\000\036\000\000\000\000\000\000\000\000'           # Length 10
    '\056\000\000\000\031\000\040\020\000\000\000'           # MinLength 5, MaxLength 12, "false", fill 0
    '\125\377\000\000\000\000\050\000\000\000\000'           # Length "", MaxLength 20, "true", fill ""
  )
  while IFS= read -r value; do
    for type in $(seq 0 11); do
      for header in "${headers[@]}"; do
        n=$((n + 1))
        { printf "\\$(printf '%03o' "$type")"; printf "$header"; printf '%s' "$value"; } >"$dir/value-$n"
      done
    done
  done < <(cell_values)
}

# Descriptions that name the schema beside them (where the target puts it), and every
# other document as it is.
description_seeds() {
  local dir="$1" file
  for file in $(fixtures .xml); do
    sed -e 's|noNamespaceSchemaLocation="[^"]*FileDescription.xsd"|noNamespaceSchemaLocation="FileDescription.xsd"|' \
      "$file" >"$dir/$(echo "${file#"$root"/}" | tr '/' '_')"
  done
}

# The X12 segment target takes its delimiters from the first byte (0: * > ~, the
# delimiters of the fixtures), then the segments.
segment_seeds() {
  local dir="$1" file
  for file in $(fixtures .x12); do
    { printf '\000'; cat "$file"; } >"$dir/$(echo "${file#"$root"/}" | tr '/' '_')"
  done
}

# Describe's samples: the CSV fixtures behind a 0 (see tests/fuzz/describe_samples.cpp).
describe_seeds() {
  local dir="$1" file
  for file in $(fixtures .csv); do
    { printf '\000'; cat "$file"; } >"$dir/$(echo "${file#"$root"/}" | tr '/' '_')"
  done
  printf '\001\000\003\004\005\003\004\005\003\006\007\006\007\011\377\000\001\003\006' >"$dir/tags"
}

# Record documents in the segment writer target's own vocabulary (tests/fuzz/x12_segment_writer.cpp).
writer_seeds() {
  local dir="$1"
  printf '%s' '<T><A><a1>x</a1><a4>1.5</a4><a5>2.00</a5><a6>2024-03-14</a6><a7>09:00:00</a7><a8>7</a8></A>' \
    '<B><b1>y</b1><b3><c1>p</c1><c4>q</c4></b3><b3><c2>r</c2></b3></B></T>' >"$dir/records.xml"
  printf '%s' '<T><A><a2>ID</a2><a2>IE</a2></A><B><b3><c2></c2></b3></B><A/></T>' >"$dir/repeats.xml"
}

seeds_for() {
  local target="$1" dir="$out/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$target" in
    csv_records | row_columns) copy_seeds "$dir" $(fixtures .csv) ;;
    flat_records) copy_seeds "$dir" $(fixtures .dat) ;;
    cells) cell_seeds "$dir" ;;
    file_description) description_seeds "$dir" ;;
    x12_segments) segment_seeds "$dir" ;;
    x12_envelope) copy_seeds "$dir" $(fixtures .x12) ;;
    x12_segment_writer) writer_seeds "$dir" ;;
    edi_control) copy_seeds "$dir" "$root/examples/x12/EDIControl.xml" ;;
    describe_samples) describe_seeds "$dir" ;;
  esac
}

# Every finding ends the run of its target with a report.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"

failed=()
for target in "${targets[@]}"; do
  seeds_for "$target"
  mkdir -p "$out/corpus/$target" "$out/findings/$target"
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$out/findings/$target/")
  if [ -f "$root/tests/fuzz/$target.dict" ]; then options+=(-dict="$root/tests/fuzz/$target.dict"); fi
  # The flat reader warns on standard error about a short last record; libFuzzer keeps
  # its own output and the sanitizers' reports on a copy of it.
  if [ "$target" = flat_records ]; then options+=(-close_fd_mask=2); fi
  echo "== $target: $seconds s"
  if "$out/$target" "${options[@]}" "$out/corpus/$target" "$out/seeds/$target" >"$out/$target.log" 2>&1; then
    tail -n 12 "$out/$target.log" | grep -E '^(stat::|Done|#[0-9]+.*DONE)' || true
  else
    failed+=("$target")
    echo "!! $target found something (see $out/$target.log and $out/findings/$target/):"
    grep -E -A 12 '^==[0-9]+==|check failed|runtime error|Sanitizer|deadly signal' "$out/$target.log" | head -n 30 || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found something in: ${failed[*]}" >&2
  exit 1
fi
echo "Fuzzing found nothing in: ${targets[*]}"
