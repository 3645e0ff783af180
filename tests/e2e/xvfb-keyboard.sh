#!/usr/bin/env bash
# Runs the real program under Xvfb and types a translation on the US keyboard of the X
# server: after a click into the translation box the keys arrive as Russian, so the added
# record holds the Cyrillic word in Windows-1251; a press in a box that is dragged out and
# released elsewhere is no click and switches nothing. Usage: xvfb-keyboard.sh PROGRAM [WM],
# WM being none (the default) or openbox, the window manager it runs under.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/xvfb-lib.sh"

start_session "${2:-none}" "$program"

step "the search box types English"
click 40 20
xdotool type --delay 50 c
answer_box Warning
wait_for "Dic.dat exists" test -f Dic.dat
xdotool type --delay 50 at
expect_title 1

step "the translation box types Russian from the same keys"
click 100 200
xdotool type --delay 50 ghbdtn
click 38 308 # action button, "Add"
answer_box "$box_title"
expect_title 2
expect_bytes 302
expect_record 0 cat "$(printf '\357\360\350\342\345\362')" # привет in Windows-1251

step "a press in the translation box dragged out and released over the search box switches nothing"
click 40 20
xdotool type --delay 50 dog
xdotool key Tab Tab # into the translation box, which switches nothing: English stays
sleep 0.2
xdotool mousemove --sync --window "$window" 100 200 mousedown 1
for y in 170 120 70 30 20; do
    xdotool mousemove --sync --window "$window" 60 "$y"
    sleep 0.05
done
xdotool mouseup 1
sleep 0.2
xdotool type --delay 50 c # into the translation box, which kept the focus
click 38 308              # "Add"
answer_box "$box_title"
expect_title 3
expect_record 1 dog c

step "exit"
click 244 308 # "Выход"
expect_exit 0
echo "xvfb keyboard (window manager: ${2:-none}): all steps passed"
