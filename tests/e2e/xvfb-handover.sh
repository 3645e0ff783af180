#!/usr/bin/env bash
# Runs the real program under Xvfb and openbox on a session bus of its own, pastes the other
# programs' selection and clipboard (set with xclip) into it with the middle button and Ctrl+V,
# and hands words to it from them: with its window open (it shows the word and its
# translation, comes to the front, and no second window appears), with a message box open
# (the word waits for it), with the About window shown (the main window comes back), with two
# windows on one dictionary (the first one gets it), with no window open, with an 80 MB
# clipboard (only its first line's 50 characters go over, and the window stays ready), with
# the window stopped (the caller says it does not answer, exit code 1, and no second window),
# with no session bus and with no bus address at all (a window of its own either way, and no
# bus started and left running). A word on the command line opens a window of its own.
# Usage: xvfb-handover.sh PROGRAM; run it under dbus-run-session.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/xvfb-lib.sh"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus: run this under dbus-run-session"

start_display openbox
{ record cat кот; record dog собака; record cafe кафе; } >Dic.dat

# hand_over ARGUMENT...: runs the program as a shortcut would, to hand a word over; it must end
# at once with exit code 0.
hand_over() {
    timeout 15 "$program" "$@" >>"$log_dir/hand-over.log" 2>&1 || fail "'$*' did not end with exit code 0"
}

# expect_shown WINDOW SEARCH TRANSLATION: the window shows them, read back through the
# clipboard: Ctrl in the search box selects its text, and Ctrl+A the translation's. The
# clipboard is left empty.
expect_shown() {
    window=$1
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    local search translation
    # Emptied first: a copy of an empty box copies nothing.
    printf '' | xclip -selection clipboard
    click 40 20
    xdotool key ctrl+c
    sleep 0.2
    search=$(xclip -o -selection clipboard)
    printf '' | xclip -selection clipboard
    click 100 200
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    translation=$(xclip -o -selection clipboard)
    echo "   the window shows: '$search' / '$translation'"
    [ "$search" = "$2" ] || fail "the search box holds '$search', not '$2'"
    [ "$translation" = "$3" ] || fail "the translation box holds '$translation', not '$3'"
}

# Ends the program of the window by its exit button, the window brought in front first: the
# program's windows lie on one another.
exit_window() {
    window=$1
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    click 244 308 # "Выход"
}

# The program's windows on the screen.
windows() { xdotool search --onlyvisible --name '^(TarloDictionary|[0-9]+)$' 2>/dev/null | sort; }
expect_windows() {
    wait_for "$1 window(s) (are $(windows | wc -l))" sh -c "[ \$(xdotool search --onlyvisible --name '^(TarloDictionary|[0-9]+)\$' 2>/dev/null | wc -l) = $1 ]"
}

start_program "$program"
first=$window

step "pastes: the middle button and Ctrl+V put in the first line, folded"
printf 'cat \nand more' | xclip -selection primary
xdotool mousemove --sync --window "$window" 40 20 click 2
sleep 0.3
expect_shown "$first" "cat " ""
printf 'caf\303\251\n' | xclip -selection clipboard # café
click 40 20
xdotool key ctrl+v
expect_shown "$first" cafe кафе

step "window open: --selection of 'cat ' and a line break"
printf 'cat \n' | xclip -selection primary
hand_over --selection
expect_title 4
wait_for "the window in front" sh -c "[ \"\$(xdotool getactivewindow)\" = $first ]"
expect_windows 1
expect_shown "$first" cat кот

step "window open: --clipboard"
printf 'dog' | xclip -selection clipboard
hand_over --clipboard
wait_for "the window in front" sh -c "[ \"\$(xdotool getactivewindow)\" = $first ]"
expect_shown "$first" dog собака

step "window open: --lookup, folded as a paste"
hand_over --lookup "  café  "
expect_shown "$first" cafe кафе
expect_windows 1

step "a message box open: the word waits until it is closed"
click 40 20
xdotool key ctrl+a
xdotool type --delay 30 bird
click 100 200
xdotool type --delay 30 ptica
click 38 308 # "Add"
box=$(timeout 10 xdotool search --sync --onlyvisible --name "^$box_title\$" | head -n1) || fail "no box"
hand_over --lookup dog
sleep 0.5
is_viewable "$box" || fail "the box closed when the word came"
answer_box "$box_title"
expect_bytes 1208
expect_title 5
expect_shown "$first" dog собака

step "the About window shown: the main window comes back with the word"
click 166 308 # "About"
wait_for "the main window hidden" sh -c "! xwininfo -id $first | grep -q IsViewable"
hand_over --lookup cat
wait_for "the main window back" is_viewable "$first"
sleep 0.3
[ -z "$(xdotool search --onlyvisible --name '^About$' 2>/dev/null)" ] || fail "the About window is still shown"
expect_shown "$first" cat кот

step "two windows on one dictionary: the first one gets the word"
start_program "$program"
second=$(windows | grep -vx "$first")
[ -n "$second" ] || fail "no second window"
hand_over --lookup dog
expect_shown "$first" dog собака
[ "$(xdotool getwindowname "$second")" = TarloDictionary ] || fail "the second window looked something up"
exit_window "$second"
expect_windows 1

# own_window WHAT COMMAND...: the command opens a window of its own beside $first, showing
# dog and собака, and ends with exit code 0 once that window's exit button is pressed.
own_window() {
    local what=$1 pid second
    shift
    "$@" >>"$log_dir/hand-over.log" 2>&1 &
    pid=$!
    expect_windows 2
    second=$(windows | grep -vx "$first")
    expect_shown "$second" dog собака
    exit_window "$second"
    wait "$pid" || fail "$what did not end with exit code 0"
}

step "a word on the command line: a window of its own, also with one open"
own_window "the program with a word" "$program" dog
expect_windows 1

step "no window open: --selection opens one with the word"
exit_window "$first"
expect_windows 0
printf 'cat\n' | xclip -selection primary
"$program" --selection >"$program_log" 2>&1 &
program_pid=$!
expect_windows 1
expect_shown "$(windows)" cat кот

first=$(windows)

step "an 80 MB clipboard on one line: --clipboard hands over the 50 characters the box holds"
{ printf dog; head -c 80000000 /dev/zero | tr '\0' x; } | xclip -selection clipboard
started=$(date +%s%N)
hand_over --clipboard
echo "   handed over in $(( ($(date +%s%N) - started) / 1000000 )) ms"
expect_shown "$first" "dog$(printf 'x%.0s' $(seq 47))" ""
started=$(date +%s%N)
hand_over --lookup cat
echo "   the next word in $(( ($(date +%s%N) - started) / 1000000 )) ms"
expect_shown "$first" cat кот
expect_windows 1

step "a stopped window: the caller says it does not answer, with exit code 1, and opens none"
kill -STOP "$program_pid"
started=$(date +%s%N)
code=0
timeout 15 "$program" --lookup dog >"$log_dir/stopped.log" 2>&1 || code=$?
echo "   ended after $(( ($(date +%s%N) - started) / 1000000 )) ms with exit code $code"
kill -CONT "$program_pid"
[ "$code" = 1 ] || fail "the caller ended with exit code $code, not 1"
grep -qx "tarlodictionary: the window on this dictionary does not answer" "$log_dir/stopped.log" ||
    fail "the caller said: $(cat "$log_dir/stopped.log")"
expect_windows 1
# Running again, the window takes the word that waited for it.
expect_shown "$first" dog собака

# No bus programs left behind on this display: libdbus's own start of a bus (dbus-launch
# --autolaunch) would leave dbus-launch and a dbus-daemon running with its DISPLAY.
expect_no_bus_started() {
    local pid
    for pid in $(pgrep -x dbus-launch; pgrep -x dbus-daemon); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY"; then
            fail "a bus was started and left running: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
        fi
    done
}

step "no bus address at all: a window of its own, and no bus started"
mkdir -m 700 "$work/runtime"
own_window "the program without a bus address" env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/runtime" \
    "$program" --lookup dog
expect_no_bus_started

step "no session bus: a window of its own"
own_window "the program without a bus" env DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" "$program" --lookup dog
exit_window "$first"
expect_exit 0
echo "xvfb hand-over: all steps passed"
