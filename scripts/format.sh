#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The layout of every C++ file of the tree, by clang-format 14 and the tree's .clang-format.
#
#   scripts/format.sh --check   fails, naming each file and line, where the layout differs
#   scripts/format.sh           rewrites the files in place
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --format
format=clang-format-14
command -v "$format" >/dev/null || format=clang-format
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  "$format" --dry-run -Werror "${files[@]}"
  echo "format: ${#files[@]} files laid out as .clang-format says"
else
  "$format" -i "${files[@]}"
fi
