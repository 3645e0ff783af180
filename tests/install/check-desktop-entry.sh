#!/usr/bin/env bash
# Validates a desktop entry with desktop-file-validate; fails on any error or warning.
# Hints, for categories that could be added, are shown and allowed. Checks too that the entry
# names the class of the program's windows, WM_CLASS, as its StartupWMClass.
# Usage: check-desktop-entry.sh FILE WM_CLASS
set -euo pipefail
status=0
report=$(desktop-file-validate "$1" 2>&1) || status=$?
[ -z "$report" ] || echo "$report"
if [ "$status" -ne 0 ] || grep -qE ': (error|warning): ' <<<"$report"; then
    echo "FAIL: desktop-file-validate finds fault with $1" >&2
    exit 1
fi
class=$(sed -n 's/^StartupWMClass=//p' "$1")
if [ "$class" != "$2" ]; then
    echo "FAIL: $1 has StartupWMClass '$class', the windows' class is '$2'" >&2
    exit 1
fi
echo "desktop entry valid"
