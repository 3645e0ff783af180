#!/usr/bin/env bash
# Sets up, checks the formatting, builds and runs every test: the unit, window, stress, model
# and install tests offscreen, then the real program under Xvfb, alone and twice at once, then
# the Debian package is built and checked, then every test again under the sanitizers and the
# parallel scan's tests under ThreadSanitizer, then the fuzzers.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test

# The sources follow .clang-format.
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror)

"$root/scripts/build.sh" "$root/build" -DTARLO_WERROR=ON

# Every test, the stress test of several programs on one dictionary (label stress) and the
# model test of random user actions (label model) among them.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)"

# The real program under Xvfb, on a bare X server and under a window manager.
unset QT_QPA_PLATFORM
for wm in none openbox; do
    "$root/tests/e2e/xvfb-session.sh" "$root/build/src/app/TarloDictionary" "$wm"
    "$root/tests/e2e/xvfb-keyboard.sh" "$root/build/src/app/TarloDictionary" "$wm"
    "$root/tests/e2e/xvfb-layoutswitch.sh" "$root/build/src/app/TarloDictionary" "$wm"
    "$root/tests/e2e/xvfb-wmclass.sh" "$root/build/src/app/TarloDictionary" "$wm"
    "$root/tests/e2e/xvfb-windows.sh" "$root/build/src/app/TarloDictionary" "$wm"
    "$root/tests/e2e/xvfb-folders.sh" "$root/build/src/app/TarloDictionary" "$wm"
done
"$root/tests/e2e/xvfb-twowindows.sh" "$root/build/src/app/TarloDictionary"
# Words handed over from other programs, on a session bus of the test's own.
dbus-run-session -- "$root/tests/e2e/xvfb-handover.sh" "$root/build/src/app/TarloDictionary"
# The program on Wayland: weston's headless backend, on a session bus of the test's own.
dbus-run-session -- "$root/tests/e2e/wayland-session.sh" "$root/build/src/app/TarloDictionary" \
    "$root/build/tests/app/tst_waylandwindow"

# The exports read by other dictionary programs: sdcv, dictd with dict, pyglossary.
"$root/tests/e2e/readers-session.sh" "$root/build/src/tool/tarlodict"

deb=$("$root/scripts/package.sh")
"$root/tests/install/check-package.sh" "$deb"

"$root/scripts/sanitize.sh"
"$root/scripts/tsan.sh"
"$root/scripts/fuzz.sh"
