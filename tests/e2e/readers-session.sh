#!/usr/bin/env bash
# The dictionary's exports read by the programs people read dictionaries with: sdcv reads the
# StarDict files; a dictd of the test's own, on a free port of this machine, serves the dictd
# files to dict; pyglossary reads both. Each must give the user's words back, a word stored
# twice with both its translations where the reader shows more than one.
# An article stored in parts (go, go (02), ...) is one entry, whole, in each.
# Usage: readers-session.sh TARLODICT
set -euo pipefail
tool=$(realpath "$1")
work=$(mktemp -d)
chmod 755 "$work"   # dictd, started as root, reads as its own user
export HOME=$work   # the readers' settings and caches stay in the test's own folder
dictd_pid=
cleanup() {
    [ -n "$dictd_pid" ] && kill "$dictd_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "-- $*"; }
cd "$work"
# The readers keep their history, caches and settings in the home (~/.sdcv_history,
# ~/.pyglossary, ~/.cache): a home of the test's own leaves the user's as it was.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
    XDG_DATA_HOME=$work/home/.local/share XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$HOME"

# A user's own words: Russian headwords, a phrase, a word stored twice, a line break.
printf '%s\t%s\n' 'ёжик' 'колючий зверёк' 'give up' 'бросать' 'dog' 'собака' 'dog' 'пёс' \
    'Tea' 'чай\r\nзаварка' >words.tsv
# An article of nine senses, too long for a record: the import stores it in parts.
senses=
for n in 1 2 3 4 5 6 7 8 9; do
    senses+="$n) идти, ходить, ехать; смысл номер $n\\r\\n"
done
printf 'go\t%send\n' "$senses" >article.tsv
"$tool" import words.tsv --duplicates add >/dev/null
"$tool" import article.tsv >/dev/null
"$tool" lookup go | grep -q '^go (02)$' || fail "the article is not stored in parts"

mkdir sd dd
"$tool" export --format stardict -o sd/mine.ifo
"$tool" export --format dictd -o dd/mine.index

step "sdcv reads the StarDict export"
out=$(sdcv -n -u mine --data-dir sd 'ёжик')
grep -q 'колючий зверёк' <<<"$out" || fail "sdcv: ёжик: $out"
out=$(sdcv -n -u mine --data-dir sd 'give up')
grep -q 'бросать' <<<"$out" || fail "sdcv: give up: $out"
# sdcv shows one definition a word and dictionary: the first of its records in file order.
out=$(sdcv -n -u mine --data-dir sd dog)
grep -q 'собака' <<<"$out" || fail "sdcv: dog: $out"
out=$(sdcv -n -u mine --data-dir sd tea)
{ grep -q 'чай' <<<"$out" && grep -q 'заварка' <<<"$out"; } || fail "sdcv: Tea: $out"
out=$(sdcv -n -u mine --data-dir sd go)
{ grep -q '^1) идти' <<<"$out" && grep -q '^9) идти' <<<"$out" && grep -q '^end$' <<<"$out"; } ||
    fail "sdcv: go is not the whole article: $out"
! grep -qa 'go (0' sd/mine.idx || fail "StarDict: a part is a headword of the index"
! grep -q '^go (0' dd/mine.index || fail "dictd: a part is a headword of the index"

step "dict reads the dictd export from a dictd on this machine"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >dictd.conf <<CONF
global {
    listen_to 127.0.0.1
    port $port
    pid_file $work/dictd.pid
}
access { allow 127.0.0.1 }
database mine { data "$work/dd/mine.dict.dz" index "$work/dd/mine.index" }
CONF
dictd -c "$work/dictd.conf" --locale C.UTF-8 -d nodetach >dictd.log 2>&1 &
dictd_pid=$!
for _ in $(seq 50); do
    dict -h 127.0.0.1 -p "$port" -D >/dev/null 2>&1 && break
    sleep 0.1
done
out=$(dict -h 127.0.0.1 -p "$port" -D) || fail "dictd did not answer: $(cat dictd.log)"
grep -q 'mine' <<<"$out" || fail "dict -D: $out"
out=$(dict -h 127.0.0.1 -p "$port" 'ёжик') || fail "dict: ёжик"
grep -q 'колючий зверёк' <<<"$out" || fail "dict: ёжик: $out"
out=$(dict -h 127.0.0.1 -p "$port" 'give up') || fail "dict: give up"
grep -q 'бросать' <<<"$out" || fail "dict: give up: $out"
out=$(dict -h 127.0.0.1 -p "$port" dog) || fail "dict: dog"
{ grep -q '2 definitions found' <<<"$out" && grep -q 'собака' <<<"$out" && grep -q 'пёс' <<<"$out"; } ||
    fail "dict: dog twice: $out"
out=$(dict -h 127.0.0.1 -p "$port" Tea) || fail "dict: Tea"
grep -q 'заварка' <<<"$out" || fail "dict: Tea: $out"
out=$(dict -h 127.0.0.1 -p "$port" go) || fail "dict: go"
{ grep -q '1 definition found' <<<"$out" && grep -q '9) идти' <<<"$out" && grep -q 'end$' <<<"$out"; } ||
    fail "dict: go is not the whole article: $out"
kill "$dictd_pid"
wait "$dictd_pid" 2>/dev/null || true
dictd_pid=

step "pyglossary reads both"
pyglossary sd/mine.ifo sd.txt --write-format=Tabfile --ui=none >pyglossary.log 2>&1 ||
    fail "pyglossary: StarDict: $(cat pyglossary.log)"
grep -qP '^ёжик\tколючий зверёк$' sd.txt || fail "pyglossary: StarDict: $(cat sd.txt)"
grep -P '^go\t' sd.txt | grep -q '9) идти.*end$' || fail "pyglossary: StarDict: go: $(cat sd.txt)"
! grep -qP '^go \(\d+\)\t' sd.txt || fail "pyglossary: StarDict: a part is a headword: $(cat sd.txt)"
[ "$(grep -cP '^dog\t' sd.txt)" = 2 ] || fail "pyglossary: StarDict: dog twice: $(cat sd.txt)"
pyglossary dd/mine.index dd.txt --read-format=DictOrg --write-format=Tabfile --ui=none >pyglossary.log 2>&1 ||
    fail "pyglossary: dictd: $(cat pyglossary.log)"
grep -qP '^ёжик\tёжик<br />    колючий зверёк<br />$' dd.txt || fail "pyglossary: dictd: $(cat dd.txt)"
# pyglossary joins the definitions of one word of a dictd database into one.
grep -P '^dog\t' dd.txt | grep 'собака' | grep -q 'пёс' || fail "pyglossary: dictd: dog twice: $(cat dd.txt)"
grep -P '^go\t' dd.txt | grep -q '9) идти.*end<br />$' || fail "pyglossary: dictd: go: $(cat dd.txt)"
! grep -qP '^go \(\d+\)\t' dd.txt || fail "pyglossary: dictd: a part is a headword: $(cat dd.txt)"
echo "readers-session: all passed"
