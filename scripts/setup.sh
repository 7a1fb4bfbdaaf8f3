#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages the build, the tests, the examples and the benchmarks need.
# As root it installs what is missing with apt-get; otherwise it names what to install.
# SKIP_SETUP=1 skips it all (machines without apt, or where everything is in place).
#
#   (no option)  the programs, their manual pages and the examples
#   --tests      also googletest
#   --fuzz       also clang and its sanitizer and libFuzzer runtimes (make fuzz)
#   --bench      also what the benchmarks call: GNU time, python3, node and npm (for the
#                X12 benchmark's peer, installed by npm into a temporary directory of the
#                benchmark, never globally)
#   --package    also dpkg-dev (the package's library dependencies, make package)
#   --ci         also what the CI's checks of the installed package call: man-db, GNU parallel
#   --format     clang-format 14, which checks the layout of the C++ files (make format-check)
set -euo pipefail

if [ "${SKIP_SETUP:-0}" = 1 ]; then
  exit 0
fi

packages=(cmake g++ make pkg-config libxml2-dev libxml2-utils scdoc diffutils findutils)
for option in "$@"; do
  case "$option" in
    --tests) packages+=(googletest libgtest-dev libgmock-dev) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --bench)
      packages+=(time python3)
      command -v npm >/dev/null || packages+=(nodejs npm)
      ;;
    --package) packages+=(dpkg-dev) ;;
    --ci) packages+=(dpkg-dev man-db parallel python3) ;;
    --format) packages+=(clang-format-14) ;;
    *)
      echo "setup.sh: unknown option $option" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  echo "(or set SKIP_SETUP=1 when they are in place under other names)" >&2
  exit 1
fi
