#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the quick start of docs/guide.md and compares what it prints with the output shown
# there, then runs the guide's one-host batch recipes on copies of the CSV example.
#
#   scripts/check-guide.sh [quick-start|batch|all] [--bin <build>/bin] [--show]
#
# Without --bin it runs the installed programs with the installed schemas and examples;
# with it, the programs of a build tree with the schemas and examples of this checkout.
# --show prints what the quick start prints, to paste into the guide after a change.
set -euo pipefail
exec python3 "$(dirname "$0")/check-guide.py" "$@"
