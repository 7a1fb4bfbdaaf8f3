#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks that every relative link of the Markdown documents below a directory names a
# file or directory that exists there, as the installed documents must:
#
#   scripts/check-doc-links.sh <directory>          the documents below it (an installed
#                                                   or extracted tree)
#   scripts/check-doc-links.sh --install <build>    a staged install of a build tree, in a
#                                                   temporary directory (removed after)
set -euo pipefail

check() {
  local root="$1" bad=0 file target path
  while IFS= read -r -d '' file; do
    while IFS= read -r target; do
      case "$target" in http://* | https://* | mailto:* | '#'*) continue ;; esac
      path="${target%%#*}"
      if [ ! -e "$(dirname "$file")/$path" ]; then
        echo "check-doc-links: ${file#"$root"/}: $target does not resolve" >&2
        bad=1
      fi
    done < <(grep -oE '\]\([^) ]+\)' "$file" | sed -E 's/^\]\((.*)\)$/\1/' || true)
  done < <(find "$root" -name '*.md' -print0)
  [ "$bad" -eq 0 ] || return 1
  echo "links: every link of the documents below $root resolves"
}

case "${1:-}" in
  --install)
    build="${2:?usage: check-doc-links.sh --install <build>}"
    staged="$(mktemp -d)"
    trap 'rm -rf "$staged"' EXIT
    cmake --install "$build" --prefix "$staged" >/dev/null
    check "$staged/share/doc/tavconv"
    ;;
  "" | -*) sed -n '3,9p' "$0" >&2; exit 2 ;;
  *) check "$1" ;;
esac
