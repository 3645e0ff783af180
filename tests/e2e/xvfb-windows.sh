#!/usr/bin/env bash
# Runs the real program under Xvfb and checks its two windows as the X server and the window
# manager see them: the main window's outer frame centred on the screen, the About window's
# outer frame centred over the main window's when it first opens and where it was left
# afterwards, the main window back in its place after each swap, and the keys that press the
# focused button and close the About window. Under a window manager also
# its close requests: the About window's brings the main window back, the main window's ends
# the program with exit code 0 and leaves Dic.dat as it was. Qt's -geometry option places the
# main window instead, and at QT_SCALE_FACTOR=2 both windows are twice their size.
# Usage: xvfb-windows.sh PROGRAM [WM], WM being none (the default) or openbox.
set -euo pipefail
program=$(readlink -f "$1")
wm=${2:-none}
here=$(dirname "$(readlink -f "$0")")
source "$here/xvfb-lib.sh"

# Under a window manager, waits until it reports the window $1 as the active one.
expect_active() {
    [ "$wm" = none ] && return 0
    wait_for "$2 to be the active window (is $(xdotool getactivewindow 2>/dev/null))" \
        sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = '$1' ]"
}

# Fails unless the numbers $1 and $2 differ by at most $3.
expect_near() {
    local difference=$(($1 - $2))
    [ "${difference#-}" -le "$3" ] || fail "$4: $1, not within $3 of $2"
}

start_session "$wm" "$program"

step "a dictionary of one word"
click 40 20
xdotool type --delay 50 c
answer_box Warning
wait_for "Dic.dat exists" test -f Dic.dat
xdotool type --delay 50 at
click 100 200
xdotool type --delay 50 12345
click 38 308 # "Add"
answer_box "$box_title"
expect_bytes 302
cp Dic.dat "$work/Dic.dat.before"

step "the main window is centred on the screen, its design size at least"
read -r mx my mw mh <<<"$(frame_of "$window")"
echo "main window's frame: $mx,$my ${mw}x$mh"
expect_near "$mx" $(((1024 - (mw > 290 ? mw : 290)) / 2)) 1 "the main window's frame left"
expect_near "$my" $(((768 - (mh > 359 ? mh : 359)) / 2)) 1 "the main window's frame top"

step "the About window opens centred over the main window's frame"
click 166 308 # "About"
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^About$' | head -n1) || fail "no About window"
wait_for "the main window to hide" sh -c "! xwininfo -id $window | grep -q IsViewable"
sleep 0.5 # a window manager's frame, and any move after it, come after the window is shown
read -r ax ay aw ah <<<"$(frame_of "$about")"
echo "About window's frame: $ax,$ay ${aw}x$ah, $((ax - mx)),$((ay - my)) from the main window's"
expect_near "$ax" $((mx + (mw - aw) / 2)) 2 "the About window's frame left"
expect_near "$ay" $((my + (mh - ah) / 2)) 2 "the About window's frame top"
expect_active "$about" "the About window"

if [ "$wm" != none ]; then
    step "the About window's close request brings the main window back"
    request_close "$about"
    wait_for "the main window to come back" is_viewable "$window"
    wait_for "the About window to hide" sh -c "! xwininfo -id $about | grep -q IsViewable"
    expect_active "$window" "the main window"
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
else
    step "Ok brings the main window back"
    xdotool mousemove --sync --window "$about" 141 268 click 1 # "Ok"
    wait_for "the main window to come back" is_viewable "$window"
fi
sleep 0.5
[ "$(frame_of "$window")" = "$mx $my $mw $mh" ] || fail "the main window moved to $(frame_of "$window")"

step "the About window opens again where it was"
click 166 308
wait_for "the About window to open" is_viewable "$about"
sleep 0.5
[ "$(frame_of "$about")" = "$ax $ay $aw $ah" ] || fail "the About window opened at $(frame_of "$about")"
xdotool mousemove --sync --window "$about" 141 268 click 1 # "Ok"
wait_for "the main window to come back" is_viewable "$window"
sleep 0.5
[ "$(frame_of "$window")" = "$mx $my $mw $mh" ] || fail "the main window moved to $(frame_of "$window")"

# The About button clicked last has the focus in the main window, and Ok in the About window.
for keys in "Return Escape" "Return Return" "KP_Enter KP_Enter" "space space"; do
    read -r open close <<<"$keys"
    step "$open on the focused About button opens the About window, $close closes it"
    xdotool key "$open"
    wait_for "the About window to open by $open" is_viewable "$about"
    sleep 0.3
    xdotool key "$close"
    wait_for "the main window to come back by $close" is_viewable "$window"
    sleep 0.3
done

if [ "$wm" != none ]; then
    step "the main window's close request ends the program"
    request_close "$window"
    expect_exit 0
    cmp -s Dic.dat "$work/Dic.dat.before" || fail "Dic.dat changed"
else
    step "exit"
    click 244 308 # "Выход"
    expect_exit 0
fi
step "Qt's -geometry option places the main window instead"
start_program "$program" -geometry +10+30
sleep 0.5
read -r gx gy _ _ <<<"$(frame_of "$window")"
[ "$gx $gy" = "10 30" ] || fail "with -geometry +10+30 the main window's frame is at $gx,$gy"
click 244 308 # "Выход"
expect_exit 0

step "at QT_SCALE_FACTOR=2 both windows are twice their size"
QT_SCALE_FACTOR=2 start_program "$program"
[ "$(xwininfo -id "$window" | sed -n 's/^ *Width: *//p;s/^ *Height: *//p' | tr '\n' ' ')" = "564 664 " ] \
    || fail "the main window is not 564 by 664"
click 332 616 # "About", at twice its place
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^About$' | head -n1) || fail "no About window"
[ "$(xwininfo -id "$about" | sed -n 's/^ *Width: *//p;s/^ *Height: *//p' | tr '\n' ' ')" = "556 586 " ] \
    || fail "the About window is not 556 by 586"
xdotool mousemove --sync --window "$about" 282 536 click 1 # "Ok"
wait_for "the main window to come back" is_viewable "$window"
click 488 616 # "Выход"
expect_exit 0
echo "xvfb windows (window manager: $wm): all steps passed"
