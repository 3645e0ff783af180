#!/usr/bin/env bash
# Runs the real program under Xvfb, started by the command the menu entry runs (a link named
# tarlodictionary), and checks that its window's WM_CLASS has the class the desktop entry names
# as its StartupWMClass, by which the desktop ties the window to the entry.
# Usage: xvfb-wmclass.sh PROGRAM [WM], WM being none (the default) or openbox.
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
entry=$here/../../data/io.github.tarlodictionary.TarloDictionary.desktop
source "$here/xvfb-lib.sh"

start_display "${2:-none}"
ln -s "$program" tarlodictionary
start_program ./tarlodictionary

step "WM_CLASS names the menu entry's class"
wm_class=$(xprop -id "$window" WM_CLASS) || fail "xprop could not read WM_CLASS"
echo "   $wm_class"
expected=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$expected" ] || fail "the desktop entry names no StartupWMClass"
[ "$wm_class" = "WM_CLASS(STRING) = \"tarlodictionary\", \"$expected\"" ] \
    || fail "WM_CLASS is not the instance tarlodictionary of the class $expected"

step "exit"
click 244 308 # "Выход"
expect_exit 0
echo "xvfb WM_CLASS (window manager: ${2:-none}): all steps passed"
