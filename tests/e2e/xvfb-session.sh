#!/usr/bin/env bash
# Runs the real program under Xvfb and drives it with xdotool as a user would: look up a
# word in a missing dictionary, add it, change its translation, delete it, and exit.
# Checks the title and the bytes of Dic.dat after each step. Usage: xvfb-session.sh PROGRAM [WM],
# WM being none (the default) or openbox, the window manager it runs under.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/xvfb-lib.sh"

start_session "${2:-none}" "$program"
click 40 20 # into the search box

step "look-up in a missing dictionary asks, then creates it"
xdotool type --delay 50 c
answer_box Warning
wait_for "Dic.dat exists" test -f Dic.dat
xdotool type --delay 50 at
expect_title 1
expect_bytes 0

step "add"
click 100 200 # translation box
xdotool type --delay 50 12345
click 38 308 # action button, "Add"
answer_box "$box_title"
expect_title 2
expect_bytes 302
expect_record 0 cat 12345

step "change"
click 40 20
xdotool key ctrl+a
xdotool type --delay 50 cat
click 40 40 # the word in the list: its translation, caption "Change"
click 100 200
xdotool key ctrl+a
xdotool type --delay 50 678
click 38 308
answer_box "$box_title"
expect_bytes 302
expect_record 0 cat 678

step "delete"
xdotool type --delay 50 cat
click 102 308 # "Delete"
answer_box "$box_title"
expect_title 1
expect_bytes 0

step "exit"
click 244 308 # "Выход"
expect_exit 0
echo "xvfb session (window manager: ${2:-none}): all steps passed"
