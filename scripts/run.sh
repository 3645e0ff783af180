#!/usr/bin/env bash
# Sets up, builds the program and its dictionary tool tarlodict (not the tests) and starts the
# program with the arguments given. Without a folder option it opens the user's dictionary, as
# the menu entry does: Dic.dat in $XDG_DATA_HOME/tarlodictionary (~/.local/share/tarlodictionary),
# the one `build/src/tool/tarlodict --user-dictionary` works on. --dictionary-folder DIR opens
# Dic.dat in DIR, --dictionary-folder . the one in the current folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
TARLO_TARGETS="TarloDictionary tarlodict" "$root/scripts/build.sh"

folder=(--user-dictionary)
for argument in "$@"; do
    case $argument in
    --) break ;;
    --dictionary-folder | --dictionary-folder=* | -dictionary-folder | -dictionary-folder=* | \
        --user-dictionary | -user-dictionary) folder=() ;;
    esac
done
exec "$root/build/src/app/TarloDictionary" "${folder[@]}" "$@"
