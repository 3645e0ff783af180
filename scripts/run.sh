#!/usr/bin/env bash
# Sets up, builds the program (not the tests) and starts it with the arguments given, for
# example --user-dictionary. Without a folder option its file, Dic.dat, is in the current
# directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
TARLO_TARGETS=TarloDictionary "$root/scripts/build.sh"
exec "$root/build/src/app/TarloDictionary" "$@"
