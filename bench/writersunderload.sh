#!/usr/bin/env bash
# Writers under load: ADDS `tarlodict add` one after another against a loop of rewrites
# (`tarlodict change`, which writes the whole file anew and renames it over Dic.dat) of a
# dictionary of RECORDS records. Prints how many adds failed, how often one said it waits,
# and the longest add from start to end. Then the exit status of an add while another program
# (flock(1)) holds the writers' turn for 8 seconds.
#
#   bash bench/writersunderload.sh build/src/tool/tarlodict [RECORDS] [ADDS]
set -euo pipefail
tool=$(realpath "$1")
records=${2:-508000}
adds=${3:-600}
dir=$(mktemp -d)
trap 'touch "$dir/stop"; wait; rm -rf "$dir"' EXIT
cd "$dir"
python3 - "$records" <<'PY'
import sys
n = int(sys.argv[1])
with open("Dic.dat", "wb") as out:
    for i in range(n):
        w = b"w%d" % i
        t = ("перевод %d" % i).encode("cp1251")
        out.write(bytes([len(w)]) + w.ljust(50, b"\0") + bytes([len(t)]) + t.ljust(250, b"\0"))
PY
# The loop stops between two rewrites, so that none renames a new file over Dic.dat later.
( while [ ! -e stop ]; do "$tool" change w0 "x$RANDOM" >/dev/null 2>&1 || true; done ) &
rewriter=$!
sleep 1
failed=0; told=0; longest=0
for ((i = 0; i < adds; i++)); do
    start=$(date +%s%N)
    if ! "$tool" add "new$i" "слово" >/dev/null 2>err.txt; then failed=$((failed + 1)); fi
    ms=$((($(date +%s%N) - start) / 1000000))
    ((ms > longest)) && longest=$ms
    grep -q "waiting while another program writes it" err.txt && told=$((told + 1))
done
touch stop
wait "$rewriter"
echo "records=$records adds=$adds failed=$failed told_waiting=$told longest_add_ms=$longest"
flock Dic.dat sleep 8 &
sleep 0.5
start=$(date +%s%N)
set +e
"$tool" add held "занято" >/dev/null 2>err.txt
status=$?
set -e
echo "while flock(1) holds the turn for 8 s: exit $status after $((($(date +%s%N) - start) / 1000000)) ms: $(tr '\n' ' ' <err.txt)"
wait
