# Helpers for driving the real program under Xvfb with xdotool. Sourced by the session scripts.

# Message boxes carry the application's title: the program's file name, lower case after
# its first letter.
box_title=Tarlodictionary

# The dictionary the checks read; a script whose program uses another folder sets it.
dic=Dic.dat

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && xdotool search --onlyvisible --name '.' getwindowname %@ >&2 2>/dev/null || true
    [ -n "${program_log:-}" ] && [ -s "$program_log" ] && sed 's/^/program: /' "$program_log" >&2
    [ -n "${wm_log:-}" ] && [ -s "$wm_log" ] && sed 's/^/window manager: /' "$wm_log" >&2
    exit 1
}

step() { echo "-- $*"; }

# Starts Xvfb, with the further options of $xvfb_options when set.
start_xvfb() {
    local fd_file
    fd_file=$(mktemp)
    # shellcheck disable=SC2086 # the options are words
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp ${xvfb_options:-} 3>"$fd_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$fd_file" ] && break
        sleep 0.1
    done
    [ -s "$fd_file" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fd_file")"
    rm -f "$fd_file"
}

stop_xvfb() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}

# Starts the window manager WM on the display: "none" starts nothing, "openbox" starts openbox
# and waits until it manages the screen, which it announces on the root window.
start_window_manager() {
    case "$1" in
    none) return 0 ;;
    openbox) openbox --sm-disable >"$log_dir/openbox.log" 2>&1 & ;;
    *) fail "unknown window manager $1" ;;
    esac
    wm_pid=$!
    wm_log=$log_dir/$1.log
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || fail "$1 ended before it managed the screen"
        sleep 0.1
    done
    fail "$1 did not manage the screen within 30 seconds"
}

# start_program PROGRAM [ARGUMENT...]: starts it and waits for its main window. Its output goes
# to $program_log.
start_program() {
    program_log=$log_dir/program.log
    "$@" >"$program_log" 2>&1 &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TarloDictionary$' | head -n1) \
        || fail "the main window did not appear"
}

stop_program() {
    if [ -n "${program_pid:-}" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
    fi
}

# start_display WM: starts Xvfb and the window manager WM (see start_window_manager) and
# enters a fresh directory of its own, all of which ends and is removed when the script exits.
start_display() {
    start_xvfb
    work=$(mktemp -d)
    log_dir=$work
    trap 'stop_program; stop_xvfb; rm -rf "$work"' EXIT
    start_window_manager "$1"
    cd "$work"
}

# start_session WM PROGRAM [ARGUMENT...]: start_display, then the program.
start_session() {
    start_display "$1"
    shift
    start_program "$@"
}

# Clicks at a point of the main window's client area.
click() {
    xdotool mousemove --sync --window "$window" "$1" "$2" click 1
    sleep 0.2
}

wait_for() {
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    fail "timed out waiting for: $what"
}

# Waits for the message box with this title, answers it with Enter and waits until it is gone.
answer_box() {
    local box
    box=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || fail "no box titled $1"
    xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box" || true
    xdotool key Return 2>/dev/null || true
    wait_for "box $1 to close" sh -c "! xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1"
    sleep 0.2
}

expect_title() {
    wait_for "title $1 (is $(xdotool getwindowname "$window"))" \
        sh -c "[ \"\$(xdotool getwindowname $window)\" = '$1' ]"
}

expect_bytes() {
    wait_for "$dic of $1 bytes (is $(stat -c %s "$dic" 2>/dev/null))" \
        sh -c "[ \"\$(stat -c %s '$dic')\" = '$1' ]"
}

# record WORD TRANSLATION: one record of Dic.dat on standard output, the texts given in UTF-8
# and stored in Windows-1251: each text's length byte, then its bytes and zeros to the end of
# its field, 50 bytes for the word and 250 for the translation.
record() {
    local field text length
    for field in "$1:50" "$2:250"; do
        text=${field%:*}
        length=$(printf %s "$text" | iconv -f UTF-8 -t CP1251 | wc -c)
        printf "\\$(printf %03o "$length")"
        printf %s "$text" | iconv -f UTF-8 -t CP1251
        head -c $((${field##*:} - length)) /dev/zero
    done
}

# expect_record INDEX WORD TRANSLATION, both texts in ASCII or already in Windows-1251 bytes.
expect_record() {
    local offset=$(($1 * 302))
    local word translation
    word=$(dd if="$dic" bs=1 skip=$((offset + 1)) count="$(od -An -tu1 -j $offset -N1 "$dic" | tr -d ' ')" 2>/dev/null)
    translation=$(dd if="$dic" bs=1 skip=$((offset + 52)) count="$(od -An -tu1 -j $((offset + 51)) -N1 "$dic" | tr -d ' ')" 2>/dev/null)
    [ "$word" = "$2" ] || fail "record $1 word is '$word', not '$2'"
    [ "$translation" = "$3" ] || fail "record $1 translation is '$translation', not '$3'"
}

expect_exit() {
    local rc=0
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
    wait "$program_pid" || rc=$?
    program_pid=
    [ "$rc" = "$1" ] || fail "exit code $rc, not $1"
}

# The outer frame of a top-level window as "X Y WIDTH HEIGHT": its place on the screen from
# xwininfo, widened by the frame the window manager reports in _NET_FRAME_EXTENTS (left,
# right, top, bottom), none without a window manager.
frame_of() {
    local info x y w h extents left=0 right=0 top=0 bottom=0
    info=$(xwininfo -id "$1") || fail "no window $1"
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p')
    [ -n "$extents" ] && IFS=', ' read -r left right top bottom <<<"$extents"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Whether the window is mapped and viewable.
is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Asks the window manager to close the window, as its close box or Alt+F4 would.
request_close() {
    wmctrl -i -c "$1" || fail "wmctrl could not ask to close window $1"
}
