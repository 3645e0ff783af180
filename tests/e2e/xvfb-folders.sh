#!/usr/bin/env bash
# Runs the real program under Xvfb with its folder options. With --user-dictionary and
# XDG_DATA_HOME in a temporary folder it makes the data folder for the user only, creates
# Dic.dat there on the first look-up and adds a word to it, and started again finds the word;
# with --dictionary-folder on a missing folder it shows the error box instead of any window
# and ends with exit code 1. Nothing is written in the folder it is started in.
# Usage: xvfb-folders.sh PROGRAM [WM], WM being none (the default) or openbox.
set -euo pipefail
program=$(readlink -f "$1")
wm=${2:-none}
here=$(dirname "$(readlink -f "$0")")
source "$here/xvfb-lib.sh"

start_xvfb
work=$(mktemp -d)
log_dir=$work
trap 'stop_program; stop_xvfb; rm -rf "$work"' EXIT
start_window_manager "$wm"
mkdir "$work/start"
cd "$work/start"
export XDG_DATA_HOME=$work/data
data=$XDG_DATA_HOME/tarlodictionary
dic=$data/Dic.dat

step "--user-dictionary makes the data folder, for the user only"
start_program "$program" --user-dictionary
[ -d "$data" ] || fail "no folder $data"
for folder in "$XDG_DATA_HOME" "$data"; do
    [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder has mode $(stat -c %a "$folder"), not 700"
done
[ -z "$(ls -A "$data")" ] || fail "the new data folder is not empty: $(ls -A "$data")"

step "the first look-up creates Dic.dat in it"
click 40 20 # into the search box
xdotool type --delay 50 c
answer_box Warning
wait_for "$dic exists" test -f "$dic"
xdotool type --delay 50 at
expect_title 1
expect_bytes 0

step "a word added goes to it"
click 100 200 # translation box
xdotool type --delay 50 12345
click 38 308 # "Add"
answer_box "$box_title"
expect_title 2
expect_bytes 302
expect_record 0 cat 12345
[ -z "$(ls -A)" ] || fail "the folder the program was started in holds $(ls -A)"
click 244 308 # "Выход"
expect_exit 0

step "started again, it finds the word there"
start_program "$program" --user-dictionary
click 40 20
xdotool type --delay 50 cat
expect_title 2
click 244 308
expect_exit 0

step "--dictionary-folder on a missing folder: the error box and exit code 1, no window"
program_log=$log_dir/missing.log
"$program" --dictionary-folder "$work/missing" >"$program_log" 2>&1 &
program_pid=$!
timeout 10 xdotool search --sync --onlyvisible --name "^$box_title\$" >/dev/null || fail "no error box"
# Window names match without regard to case in xdotool: the box's title would match the main window's.
! xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | grep -qx TarloDictionary \
    || fail "the main window opened"
answer_box "$box_title"
expect_exit 1
grep -qxF "tarlodictionary: cannot enter the dictionary folder '$work/missing': No such file or directory" \
    "$program_log" || fail "standard error does not tell the folder"
[ ! -e "$work/missing" ] || fail "the missing folder was made"
[ -z "$(ls -A)" ] || fail "the folder the program was started in holds $(ls -A)"
echo "xvfb folders (window manager: $wm): all steps passed"
