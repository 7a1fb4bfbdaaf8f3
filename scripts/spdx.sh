#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Puts the SPDX license line at the top of the project's sources: "// ..." in C++ and
# JavaScript, "# ..." in shell, CMake, Python and make files (after a "#!" line). A file
# that has the line in its first lines is left alone, so running it again changes nothing.
#
#   scripts/spdx.sh [--check] [FILE...]
#
# Without files it takes every tracked source of the repository. --check changes nothing:
# it names the files without the line and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

identifier="SPDX-License-Identifier: Apache-2.0"
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi

# The comment leader of a file, or nothing for files that take no line.
leader() {
  case "$1" in
    *.cpp | *.h | *.hpp | *.cc | *.js) echo "//" ;;
    *.sh | *.py | *.cmake | */CMakeLists.txt | CMakeLists.txt | Makefile | */Makefile | .ci/run) echo "#" ;;
    *) ;;
  esac
}

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files)
fi

missing=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  mark="$(leader "$file")"
  [ -n "$mark" ] || continue
  if head -n 5 "$file" | grep -q "$identifier"; then continue; fi
  if [ "$check" = 1 ]; then
    echo "$file"
    missing=1
    continue
  fi
  line="$mark $identifier"
  tmp="$(mktemp "$file.spdx.XXXXXX")"
  if head -n 1 "$file" | grep -q '^#!'; then
    { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$tmp"
  else
    { echo "$line"; cat "$file"; } >"$tmp"
  fi
  chmod --reference="$file" "$tmp"
  mv "$tmp" "$file"
done

if [ "$check" = 1 ] && [ "$missing" = 1 ]; then
  echo "spdx.sh: the files above have no \"$identifier\" line (run scripts/spdx.sh)" >&2
  exit 1
fi
