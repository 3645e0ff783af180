#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang and libFuzzer into build-fuzz/ (or $FUZZ_BUILD_DIR)
# and runs each from a fresh seed corpus for a bounded time, $FUZZ_SECONDS seconds (default 14)
# each. Exits non-zero on a crash, a hang (an input that runs longer than 10 seconds), a leak or
# any sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-14}

cmake -S "$root/fuzz" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$dir"

rm -rf "$dir/seeds" "$dir/corpus" "$dir/artifacts"
mkdir -p "$dir/corpus" "$dir/artifacts"
"$root/fuzz/make-seeds.sh" "$dir/seeds"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp

# target, longest input, whether libFuzzer looks for leaks after each input (else at the end)
run() {
    local target=$1 maxLen=$2 leaksEachInput=$3
    local log=$dir/fuzz_$target.log
    mkdir -p "$dir/corpus/$target"
    echo "fuzz_$target: ${seconds}s"
    local status=0
    "$dir/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len="$maxLen" \
        -detect_leaks="$leaksEachInput" -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/$target-" \
        "$dir/corpus/$target" "$dir/seeds/$target" >"$log" 2>&1 || status=$?
    grep -E '^#[0-9]+ +DONE|^Done ' "$log" || true
    if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$log"; then
        echo "fuzz_$target failed (exit $status); the input is in $dir/artifacts, the log in $log:" >&2
        grep -vE '^#[0-9]+ |^INFO: |^"' "$log" | tail -n 60 >&2
        exit 1
    fi
}

run record 302 1
# A whole look-up per input: leaks are looked for at the end of the run, where they add up.
run lookup 4096 0
echo "fuzzing found nothing"
