#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the Debian package made by `make package`, as root on a machine without it:
#
#   scripts/check-package.sh contents <file>.deb   its file list is exactly what the tree
#                                                  says it holds, and its dependencies
#   scripts/check-package.sh install <file>.deb    apt installs it (dependencies resolved)
#   scripts/check-package.sh installed             the installed programs convert the
#                                                  installed examples away from the checkout,
#                                                  and the manual pages are found
#   scripts/check-package.sh remove                apt removes it, leaving none of its files
#                                                  and the same packages as before the install
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
state="${TMPDIR:-/tmp}/tavconv-package-check"

fail() {
  echo "check-package: $*" >&2
  exit 1
}

# The files the package must hold, from the tree: the programs, the schemas, the
# documents, every example and a manual page per docs/man source.
expected_files() {
  local program page
  for program in Caddow Describe Lirran Ostrel Pallix Quorrel Sember Toskel Vastrin; do echo "/usr/bin/$program"; done
  echo /usr/share/tavconv/schemas/CSVFile.xsd
  echo /usr/share/tavconv/schemas/FileDescription.xsd
  echo /usr/share/doc/tavconv/README.md
  echo /usr/share/doc/tavconv/LICENSE
  for page in guide file-description x12 row-column; do echo "/usr/share/doc/tavconv/docs/$page.md"; done
  (cd "$root/examples" && find . -type f ! -name '.*' | sed 's|^\./|/usr/share/doc/tavconv/examples/|')
  for page in "$root"/docs/man/*.scd; do
    page="$(basename "$page" .scd)"
    echo "/usr/share/man/man${page##*.}/$page.gz"
  done
}

contents() {
  local deb="$1"
  [ -f "$deb" ] || fail "no package $deb"
  diff -u <(expected_files | LC_ALL=C sort) \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | LC_ALL=C sort) ||
    fail "the file list of $deb differs from the expected one (- expected, + in the package)"
  local depends
  depends="$(dpkg-deb -f "$deb" Depends)"
  case "$depends" in *libxml2*) ;; *) fail "the package does not depend on libxml2: $depends" ;; esac
  [ "$(dpkg-deb -f "$deb" Package)" = tavconv ] || fail "the package is not named tavconv"
  # The programs are executables; the installed descriptions name the installed schema.
  dpkg-deb -c "$deb" | awk '$NF ~ /^\.\/usr\/bin\/./ && $1 !~ /^-rwxr-xr-x/ { print; bad = 1 } END { exit bad }' ||
    fail "a program of the package is not executable"
  local work
  work="$(mktemp -d)"
  dpkg-deb -x "$deb" "$work"
  if grep -rl 'noNamespaceSchemaLocation="\.\./\.\./schemas/' "$work/usr/share/doc/tavconv/examples" >/dev/null; then
    rm -rf "$work"
    fail "an installed example description names the schema of the source tree"
  fi
  # Every link of the installed documents resolves in the installed tree.
  if ! bash "$root/scripts/check-doc-links.sh" "$work/usr/share/doc/tavconv"; then
    rm -rf "$work"
    fail "a link of an installed document does not resolve"
  fi
  rm -rf "$work"
  echo "package contents: $(expected_files | wc -l) files as expected; Depends: $depends"
}

install() {
  local deb="$1"
  mkdir -p "$state"
  dpkg-query -W -f='${Package} ${Version}\n' | LC_ALL=C sort >"$state/packages-before"
  ! dpkg-query -W -f='${Status}' tavconv 2>/dev/null | grep -q 'install ok installed' ||
    fail "tavconv is installed already"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
  dpkg -L tavconv >"$state/files"
}

installed() {
  local away
  [ "$(command -v Caddow)" = /usr/bin/Caddow ] || fail "Caddow is not the installed one: $(command -v Caddow)"
  man -w Caddow
  man -w 5 FileDescription
  for page in Describe Lirran Ostrel Pallix Quorrel Sember Toskel Vastrin; do man -w "$page" >/dev/null; done
  # A copy of the script in a directory of its own, so that nothing of the checkout is
  # within its reach.
  away="$(mktemp -d)"
  cp "$root/scripts/run-examples.sh" "$away/"
  (cd "$away" && env -u TAVHOME -u TAVSCHEMAS bash ./run-examples.sh --installed)
  rm -rf "$away"
}

remove() {
  [ -f "$state/files" ] || fail "run the install step first"
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tavconv
  local left=()
  while IFS= read -r path; do
    [ "$path" = /. ] && continue
    if [ -f "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
    # Directories of the package's own (not /usr/bin, /usr/share and the like).
    case "$path" in
      /usr/share/tavconv* | /usr/share/doc/tavconv*) [ ! -e "$path" ] || left+=("$path") ;;
    esac
  done <"$state/files"
  [ ${#left[@]} -eq 0 ] || fail "left behind after the removal: ${left[*]}"
  ! dpkg-query -W -f='${Status}' tavconv 2>/dev/null | grep -q 'installed' ||
    fail "dpkg still lists tavconv: $(dpkg-query -W -f='${Status}' tavconv)"
  diff -u "$state/packages-before" <(dpkg-query -W -f='${Package} ${Version}\n' | LC_ALL=C sort) ||
    fail "the installed packages differ from those before the install"
  echo "removed: none of the package's $(wc -l <"$state/files") paths left, the same packages as before"
  rm -rf "$state"
}

case "${1:-}" in
  contents) contents "${2:?usage: check-package.sh contents <file>.deb}" ;;
  install) install "${2:?usage: check-package.sh install <file>.deb}" ;;
  installed) installed ;;
  remove) remove ;;
  *)
    sed -n '3,13p' "$0" >&2
    exit 2
    ;;
esac
