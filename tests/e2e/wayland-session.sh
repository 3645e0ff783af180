#!/usr/bin/env bash
# Runs the program on Wayland, under weston's headless backend with a runtime folder of its own:
# the window test tst_waylandwindow shows the program's window, takes a word the real program
# hands over through the session bus, and ends by its exit button with exit code 0; then the
# real program, with no window open, opens its own with the word; --clipboard hands over the
# clipboard's word as wl-paste reads it, or, when that fails, says why and ends with an exit
# code other than 0. Each window must carry the
# menu entry's name as its app_id, which WAYLAND_DEBUG shows.
# Usage: wayland-session.sh PROGRAM WINDOW_TEST; run it under dbus-run-session.
set -euo pipefail
program=$(readlink -f "$1")
window_test=$(readlink -f "$2")
here=$(dirname "$(readlink -f "$0")")
app_id=io.github.tarlodictionary.TarloDictionary
# For step and wait_for; fail shows this script's logs instead.
source "$here/xvfb-lib.sh"

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && grep -v '^\[' "$log" | sed "s/^/$(basename "$log" .log): /" >&2
    done
    exit 1
}
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "FAIL: no session bus: run this under dbus-run-session" >&2; exit 1; }

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
trap '[ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null; [ -n "${weston_pid:-}" ] && kill "$weston_pid" 2>/dev/null; rm -rf "$work"' EXIT
unset DISPLAY
export WAYLAND_DISPLAY=tarlo-wayland QT_QPA_PLATFORM=wayland
weston --backend=headless-backend.so --no-config --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston did not start"

cd "$work"
# shown LOG: the window of the program that wrote LOG has the menu entry's app_id and has
# drawn itself: the compositor's configure answered, a buffer attached and committed.
shown() {
    grep -q "xdg_toplevel@[0-9]*\.set_app_id(\"$app_id\")" "$1" && grep -q 'xdg_surface@[0-9]*\.ack_configure' "$1" \
        && grep -q 'wl_surface@[0-9]*\.attach(wl_buffer' "$1"
}

step "the window shows, takes a word from the real program and ends by its exit button"
WAYLAND_DEBUG=1 TARLO_PROGRAM="$program" "$window_test" >"$work/window-test.log" 2>&1 \
    || fail "the window test failed"
grep -q '^PASS   : TestWaylandWindow::showsTakesAWordAndEnds()' "$work/window-test.log" || fail "the window test did not run"
shown "$work/window-test.log" || fail "the window showed without the app_id $app_id"
grep -o "set_app_id(\"[^\"]*\")" "$work/window-test.log" | head -n1 | sed 's/^/   /'
! grep -q 'Wayland connection broke\|protocol error' "$work/window-test.log" || fail "the window test broke its connection"

step "no window open: the real program opens its own with the word"
{ record cat кот; record dog собака; } >Dic.dat
WAYLAND_DEBUG=1 "$program" --lookup dog >"$work/program.log" 2>&1 &
program_pid=$!
wait_for "the program's window" shown "$work/program.log"
# The look-up of the word sets the title to the records plus one.
wait_for "the title 3" grep -q 'xdg_toplevel@[0-9]*\.set_title("3")' "$work/program.log"

step "a word handed to it: its look-up reads the record another program has added since"
head -c 302 Dic.dat >>Dic.dat
timeout 15 "$program" --lookup cat >"$work/caller.log" 2>&1 || fail "--lookup did not end with exit code 0"
wait_for "the title 4" grep -q 'xdg_toplevel@[0-9]*\.set_title("4")' "$work/program.log"
! grep -q 'get_toplevel' "$work/caller.log" || fail "the hand-over opened a window of its own"
kill -0 "$program_pid" || fail "the program ended"

# A compositor offers the clipboard only to a program with the focus: --clipboard reads it
# with wl-paste, here a stand-in that answers as wl-paste does with "dog" copied.
step "--clipboard hands the clipboard's word over, read with wl-paste"
mkdir "$work/bin"
printf '#!/bin/sh\n[ "$*" = "--no-newline --type text" ] && printf dog\n' >"$work/bin/wl-paste"
chmod +x "$work/bin/wl-paste"
head -c 302 Dic.dat >>Dic.dat
PATH="$work/bin:$PATH" timeout 15 "$program" --clipboard >"$work/caller.log" 2>&1 \
    || fail "--clipboard did not end with exit code 0"
wait_for "the title 5" grep -q 'xdg_toplevel@[0-9]*\.set_title("5")' "$work/program.log"

step "--clipboard that cannot read the clipboard says so and hands nothing over"
# The real wl-paste: a headless weston has no seat, and so no clipboard.
head -c 302 Dic.dat >>Dic.dat
rc=0
timeout 5 "$program" --clipboard >"$work/failed.log" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "--clipboard ended with exit code 0"
grep -q '^tarlodictionary: cannot read the clipboard on Wayland: ' "$work/failed.log" \
    || fail "--clipboard did not tell why: $(cat "$work/failed.log")"
sed 's/^/   /' "$work/failed.log" | grep 'cannot read'
sleep 1
! grep -q 'set_title("6")' "$work/program.log" || fail "a word was handed over"
# No input reaches a headless compositor, so this window cannot be ended by its exit button;
# the window test above was.
echo "wayland session: all steps passed"
