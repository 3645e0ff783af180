#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer
# (the "asan" preset, in build-asan/) and runs the tests offscreen with LeakSanitizer on.
# Exits non-zero on a failed test and on any sanitizer report, also one in a test that passed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cmake --preset asan >/dev/null
cmake --build --preset asan

log=$root/build-asan/sanitize.log
status=0
ctest --preset asan -j "$(nproc)" --output-log "$log" || status=$?
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)' "$log"; then
    echo "sanitizer report in the test output ($log):" >&2
    grep -E -A20 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log" | head -n 80 >&2
    exit 1
fi
exit "$status"
