#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs every benchmark under bench/ against a Release build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
for script in "$root"/bench/*/run.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$(dirname "$script")")"
  bash "$script" "$build"
done
# One large document each way, at 100 MB and 1 GB.
echo "== stream (writing)"
bash "$root/bench/stream/write.sh" "$build"
echo "== stream (reading)"
bash "$root/bench/stream/read.sh" "$build"
