#!/usr/bin/env bash
# Runs the real program under Xvfb with the US and Russian layouts of the X server and each
# common layout switch key of the system (setxkbmap -option grp:...), and presses that key
# between letters in the translation box: each press switches the program's input language,
# so the same letter key types ф, a and ф. The keys are sent as raw key codes through XTEST,
# so that the server's group switch applies to them as to a keyboard's.
# Usage: xvfb-layoutswitch.sh PROGRAM [WM], WM being none (the default) or openbox.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/xvfb-lib.sh"

# Without -noreset the server drops the keymap set here when its last client leaves.
xvfb_options=-noreset
start_display "${2:-none}"
setxkbmap -layout us,ru -option '' -option grp:alt_shift_toggle || fail "setxkbmap failed"
: >Dic.dat
start_program "$program"

keys() { /usr/bin/python3 "$here/xtest-keys.py" "$@" || fail "xtest-keys.py $*"; }

# X key codes.
a=38 x=53 shift=50 alt=64 ctrl=37 caps=66 super=133 space=65

number=0
# switch OPTION CHORD...: with grp:OPTION set (none: no switch key of the system's), the chord
# of X key steps switches the layout.
switch() {
    local option=$1
    shift
    number=$((number + 1))
    step "grp:$option, keys $*"
    if [ "$option" = none ]; then
        setxkbmap -layout us,ru -option '' || fail "setxkbmap failed"
    else
        setxkbmap -layout us,ru -option '' -option "grp:$option" || fail "setxkbmap failed"
    fi
    sleep 0.3
    click 40 20 # the search box: English
    keys "c$x" "c$((9 + number))"
    click 100 200 # the translation box: Russian
    keys "c$a" "$@" "c$a" "$@" "c$a"
    click 38 308 # "Add"
    answer_box "$box_title"
    local got
    got=$(dd if=Dic.dat bs=1 skip=$(((number - 1) * 302 + 52)) count=3 2>/dev/null | iconv -f cp1251 -t utf-8)
    echo "   the translation box got: $got"
    expect_record $((number - 1)) "x$number" "$(printf '\364a\364')" # фaф in Windows-1251
}

switch alt_shift_toggle "p$alt" "p$shift" "r$shift" "r$alt"
switch alt_shift_toggle "p$shift" "p$alt" "r$alt" "r$shift"
switch ctrl_shift_toggle "p$ctrl" "p$shift" "r$shift" "r$ctrl"
switch caps_toggle "c$caps"
switch win_space_toggle "p$super" "p$space" "r$space" "r$super"
# The program's own Alt+Shift, where the system has no switch key on it.
switch none "p$alt" "p$shift" "r$shift" "r$alt"
switch none "p$shift" "p$alt" "r$alt" "r$shift"

step "exit"
click 244 308 # "Выход"
expect_exit 0
echo "xvfb layout switch (window manager: ${2:-none}): all steps passed"
