#!/usr/bin/env bash
# Runs the real program twice in one folder under Xvfb, side by side on one Dic.dat: a word
# added in the first window is listed in the second at its next look-up, the second changes
# its translation in the same file, and a delete in the first is seen by the second's count.
# Checks the titles and the bytes of Dic.dat after each step. Usage: xvfb-twowindows.sh PROGRAM
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/xvfb-lib.sh"

first_pid= second_pid=
stop_both() {
    for pid in $first_pid $second_pid; do
        kill -0 "$pid" 2>/dev/null && kill "$pid" 2>/dev/null || true
    done
}

# The main window of the program with this process id, once it is shown.
window_of() {
    timeout 20 xdotool search --sync --all --onlyvisible --pid "$1" --name '^TarloDictionary$' | head -n1
}

# Answers the message box of the copy in use with Enter. Titles are matched without regard to
# case, so a main window still called TarloDictionary would pass for a box: only this copy's
# windows other than its main window are looked at.
answer() {
    local box=
    for _ in $(seq 100); do
        box=$(xdotool search --all --onlyvisible --pid "$program_pid" --name "^$box_title\$" 2>/dev/null |
            grep -vx "$window" | head -n1) && [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no box titled $box_title"
    xdotool windowfocus --sync "$box" || true
    xdotool key Return
    wait_for "box $box to close" sh -c "! xdotool search --onlyvisible --pid $program_pid --name . | grep -qx $box"
    sleep 0.2
}

# Makes the window of this copy the one the helpers click and read.
use() {
    window=$1
    program_pid=$2
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

start_xvfb
work=$(mktemp -d)
trap 'stop_both; stop_xvfb; rm -rf "$work"' EXIT
cd "$work"
{
    record apple yabloko
    record bird ptica
} >Dic.dat
expect_bytes 604

step "two copies of the program, side by side"
"$program" >first.log 2>&1 &
first_pid=$!
first=$(window_of "$first_pid") || fail "the first window did not appear"
"$program" >second.log 2>&1 &
second_pid=$!
second=$(window_of "$second_pid") || fail "the second window did not appear"
[ -n "$first" ] && [ -n "$second" ] && [ "$first" != "$second" ] || fail "two windows expected"
xdotool windowmove --sync "$first" 40 100
xdotool windowmove --sync "$second" 560 100

step "the first adds dog"
use "$first" "$first_pid"
click 40 20 # search box
xdotool type --delay 50 dog
expect_title 3
click 100 200 # translation box
xdotool type --delay 50 12345 # digits: the same keys in the Russian layout
click 38 308 # action button, "Add"
answer
expect_title 4
expect_bytes 906
expect_record 2 dog 12345

step "the second lists dog and changes it"
use "$second" "$second_pid"
[ "$(xdotool getwindowname "$second")" = TarloDictionary ] || fail "the second window looked something up by itself"
click 40 20
xdotool type --delay 50 dog
expect_title 4
# Change is offered only for the word selected in the list: a second window that did not list
# dog would add it again instead.
click 40 40 # the first word of the list
click 100 200
xdotool key ctrl+a
xdotool type --delay 50 678
click 38 308
answer
expect_bytes 906
expect_record 2 dog 678
expect_title 4

step "the first deletes bird, the second counts what is left"
use "$first" "$first_pid"
click 40 20
xdotool key ctrl+a
xdotool type --delay 50 bird
click 102 308 # "Delete"
answer
expect_title 3
expect_bytes 604
expect_record 0 apple yabloko
expect_record 1 dog 678
use "$second" "$second_pid"
click 40 20
xdotool key ctrl+a
xdotool type --delay 50 a
expect_title 3

step "both exit"
use "$first" "$first_pid"
click 244 308 # "Выход"
expect_exit 0
use "$second" "$second_pid"
click 244 308
expect_exit 0
echo "xvfb two windows: all steps passed"
