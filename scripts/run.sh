#!/usr/bin/env bash
# Sets up, builds and starts the dictionary. Its file, Dic.dat, is in the current directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/build/src/app/TarloDictionary"
