# Helpers for driving the real program under Xvfb with xdotool. Sourced by the session scripts.

# Message boxes carry the application's title: the program's file name, lower case after
# its first letter.
box_title=Tarlodictionary

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && xdotool search --onlyvisible --name '.' getwindowname %@ >&2 2>/dev/null || true
    exit 1
}

step() { echo "-- $*"; }

start_xvfb() {
    local fd_file
    fd_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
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
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}

start_program() {
    "$1" >program.log 2>&1 &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^TarloDictionary$' | head -n1) \
        || fail "the main window did not appear"
}

stop_program() {
    if [ -n "${program_pid:-}" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
    fi
}

# Starts Xvfb and the program in a fresh directory of its own, all of which ends and is
# removed when the script exits.
start_session() {
    start_xvfb
    work=$(mktemp -d)
    trap 'stop_program; stop_xvfb; rm -rf "$work"' EXIT
    cd "$work"
    start_program "$1"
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
    wait_for "Dic.dat of $1 bytes (is $(stat -c %s Dic.dat 2>/dev/null))" \
        sh -c "[ \"\$(stat -c %s Dic.dat)\" = '$1' ]"
}

# expect_record INDEX WORD TRANSLATION, both texts in ASCII or already in Windows-1251 bytes.
expect_record() {
    local offset=$(($1 * 302))
    local word translation
    word=$(dd if=Dic.dat bs=1 skip=$((offset + 1)) count="$(od -An -tu1 -j $offset -N1 Dic.dat | tr -d ' ')" 2>/dev/null)
    translation=$(dd if=Dic.dat bs=1 skip=$((offset + 52)) count="$(od -An -tu1 -j $((offset + 51)) -N1 Dic.dat | tr -d ' ')" 2>/dev/null)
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
