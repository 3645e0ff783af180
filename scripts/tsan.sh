#!/usr/bin/env bash
# Builds the dictionary's tests with ThreadSanitizer (the `tsan` preset, in build-tsan/) and
# runs those that drive the look-up's parallel scan. Fails on a failed test and on any race
# report but the two inside Qt Test's own watchdog thread (scripts/tsan.supp says why).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cmake --preset tsan >/dev/null
cmake --build --preset tsan --target tst_lookupscan tst_dictionary

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp
for test in tst_lookupscan tst_dictionary; do
    (cd "$(mktemp -d)" && "$root/build-tsan/tests/dict/$test" -silent)
done
