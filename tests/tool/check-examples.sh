#!/usr/bin/env bash
# Runs the examples of tarlodict(1) exactly as the page prints them, in order, in one shell, with
# a home and a folder of their own, and compares what each prints with what the page shows.
# A command the page shows without output must end with exit status 0 or 1 (nothing found);
# one shown after "$ " in a block must print what follows it there, standard output and error
# together, the home shown as ~; a line "..." stands for the rest of that output.
# Usage: check-examples.sh PAGE.scd TARLODICT
# Not -e: a command of the page that fails is told, not the end of the test.
set -uo pipefail
page=$(realpath "$1")
tool_folder=$(dirname "$(realpath "$2")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/folder"
export HOME=$work/home PATH=$tool_folder:$PATH LC_ALL=C.UTF-8
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME TARLODICT_FOLDER
cd "$work/folder" || exit 1

failed=0
ran=0
# The page's text as printed: scdoc drops the backslash of an escape.
unescape() { sed -e 's/\\\(.\)/\1/g'; }

# Runs one command in this shell, so that a cd or an export holds for the next.
run() {
    local command=$1 expected=$2 shown=$3
    ran=$((ran + 1))
    eval "$command" >"$work/out" 2>&1 </dev/null
    local code=$?
    if [ $code -gt 1 ]; then
        echo "FAIL: '$command' ended with exit status $code:" >&2
        cat "$work/out" >&2
        failed=1
        return
    fi
    [ "$shown" = yes ] || return
    local got
    got=$(sed "s|$HOME|~|g" "$work/out")
    if [[ $expected == *$'\n...' || $expected == ... ]]; then
        local head=${expected%...}
        head=${head%$'\n'}
        got=$(head -n "$(printf '%s\n' "$head" | wc -l)" <<<"$got")
        expected=$head
    fi
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$command' printed:" >&2
        printf '%s\n' "$got" >&2
        echo "where the page shows:" >&2
        printf '%s\n' "$expected" >&2
        failed=1
    fi
}

# The EXAMPLES section: a line set in by a tab is a command; a block between ``` lines holds
# commands after "$ ", each followed by its output, or is one command when none begins so.
examples=$(sed -n '/^# EXAMPLES$/,/^# /p' "$page" | sed '1d;$d' | unescape)
in_block=no
block=()
flush_block() {
    local line command= expected= has_prompt=no
    for line in "${block[@]}"; do
        [[ $line == '$ '* ]] && has_prompt=yes
    done
    if [ $has_prompt = no ]; then
        run "$(printf '%s\n' "${block[@]}")" "" no
        return
    fi
    for line in "${block[@]}"; do
        if [[ $line == '$ '* ]]; then
            [ -n "$command" ] && run "$command" "${expected%$'\n'}" yes
            command=${line#\$ }
            expected=
        else
            expected+=$line$'\n'
        fi
    done
    [ -n "$command" ] && run "$command" "${expected%$'\n'}" yes
}
while IFS= read -r line; do
    if [ "$line" = '```' ]; then
        if [ $in_block = yes ]; then
            flush_block
            block=()
            in_block=no
        else
            in_block=yes
        fi
    elif [ $in_block = yes ]; then
        block+=("$line")
    elif [[ $line == $'\t'* ]]; then
        run "${line#$'\t'}" "" no
    fi
done <<<"$examples"

[ $ran -gt 0 ] || { echo "FAIL: no examples found in $page" >&2; exit 1; }
[ $failed = 0 ] && echo "$(basename "$page"): its $ran examples ran as printed"
exit $failed
