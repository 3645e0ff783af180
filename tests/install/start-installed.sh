#!/usr/bin/env bash
# Starts the program of an installed tree the way a user does, through the command
# ROOT/usr/bin/tarlodictionary, under Xvfb on a dictionary of one word in a folder named with
# --dictionary-folder: looks the word up, adds a second one, whose message box must carry
# the program's caption, and exits with Выход. Usage: start-installed.sh ROOT
set -euo pipefail
root=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/../e2e/xvfb-lib.sh"
# A real X server: the tests' offscreen platform would show no window to drive.
unset QT_QPA_PLATFORM

start_xvfb
tmp=$(mktemp -d)
trap 'stop_program; stop_xvfb; rm -rf "$tmp"' EXIT
folder=$tmp/dictionary
mkdir "$folder"
record cat кошка >"$folder/Dic.dat"
[ "$(stat -c %s "$folder/Dic.dat")" = 302 ] || fail "the dictionary written for the test is not one record"

# Started in another folder than the dictionary's.
cd "$tmp"
log_dir=$tmp
dic=$folder/Dic.dat
start_program "$root/usr/bin/tarlodictionary" --dictionary-folder "$folder"

step "looks up the stored word"
click 40 20 # into the search box
xdotool type --delay 50 cat
expect_title 2

step "adds a word; the message box carries the program's caption"
xdotool key ctrl+a
xdotool type --delay 50 dog
click 100 200 # translation box
xdotool type --delay 50 gtc
click 38 308 # action button, "Add"
answer_box "$box_title"
expect_title 3
expect_bytes 604
expect_record 0 cat "$(printf '\352\356\370\352\340')" # кошка in Windows-1251
expect_record 1 dog "$(printf '\357\345\361')"          # пес, typed on the Russian layout
# The dictionary's folder holds Dic.dat alone, and the folder it was started in none.
[ "$(ls -A "$folder")" = Dic.dat ] || fail "the dictionary folder holds more than Dic.dat: $(ls -A "$folder")"
[ ! -e "$tmp/Dic.dat" ] || fail "a Dic.dat was made in the folder the program was started in"

step "exit"
click 244 308 # "Выход"
expect_exit 0
echo "the installed program ran"
