#!/usr/bin/env bash
# Configures and builds the project into build/ (or the directory given as $1); further
# arguments go to the configure step. With $TARLO_TARGETS set, builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# shellcheck disable=SC2086 # the targets are words
cmake --build "$dir" ${TARLO_TARGETS:+--target $TARLO_TARGETS}
