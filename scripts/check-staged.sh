#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs a build into a staging directory (DESTDIR, prefix /usr/local), as a package
# build does, and runs the examples with the staged programs, examples and schemas. The
# staged example descriptions name /usr/local/share/tavconv/schemas/FileDescription.xsd,
# which is not there yet: the programs find their own copy beside their bin directory.
#
#   scripts/check-staged.sh [<build>]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
stage="$(mktemp -d "${TMPDIR:-/tmp}/tavconv-staged.XXXXXX")"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >/dev/null
[ ! -e /usr/local/share/tavconv/schemas/FileDescription.xsd ] ||
  echo "check-staged: /usr/local/share/tavconv is installed here; the check proves less" >&2
env -u TAVHOME -u TAVSCHEMAS bash "$root/scripts/run-examples.sh" --staged "$stage/usr/local"
