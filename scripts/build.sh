#!/usr/bin/env bash
# Configures the project with the `default` preset of CMakePresets.json and builds it, into
# the preset's build/ or the directory given as $1; further arguments go to the configure step.
# With $TARLO_TARGETS set, builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
cmake -S "$root" --preset default -B "$dir" "$@" >/dev/null
# shellcheck disable=SC2086 # the targets are words
cmake --build "$dir" ${TARLO_TARGETS:+--target $TARLO_TARGETS}
