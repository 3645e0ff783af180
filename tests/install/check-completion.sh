#!/usr/bin/env bash
# Bash's completion of tarlodict, as a user's Tab would ask for it: commands, options of the
# command typed, the formats of --format for import and export, policies, values after
# --option=, and no command where none is known.
# Usage: check-completion.sh COMPLETION TARLODICT
# Neither -e nor -u: completion functions run in a user's interactive shell, which sets neither.
# shellcheck disable=SC1091 # bash-completion's own functions
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$1"
tool=$(realpath "$2")
failed=0
expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    # Bash makes "=" a word of its own, with no space on either side in the line.
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_LINE=${COMP_LINE// = /=}
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _tarlodict "$tool" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got="${COMPREPLY[*]}"
    if [ "$got" != "$want" ]; then
        echo "FAIL: '${COMP_WORDS[*]}': '$got', not '$want'" >&2
        failed=1
    fi
}
expect "lookup search add change delete export import check help" tarlodict ""
expect "export" tarlodict ex
expect "--format --force" tarlodict export --f
expect "tsv csv json anki dictd stardict" tarlodict export --format ""
expect "tsv csv json dictd stardict dicdat" tarlodict import --format ""
expect "replace" tarlodict add dog --duplicates r
expect "search" tarlodict --dictionary-folder /tmp help se
expect "--dictionary-folder --user-dictionary --quiet --help --version" tarlodict --
expect "--translation" tarlodict lookup --tr
expect "" tarlodict frobnicate --x
expect "stardict" tarlodict export --format = s
expect "tsv csv json anki dictd stardict" tarlodict export --format = ""
expect "replace" tarlodict import words.tsv --duplicates = r
# Folders after --dictionary-folder=, in a folder that holds one and a file that begin alike.
place=$(mktemp -d)
trap 'rm -rf "$place"' EXIT
mkdir "$place/other"
touch "$place/odd"
cd "$place" || exit 1
expect "other" tarlodict --dictionary-folder = o
expect "search" tarlodict --dictionary-folder = other help se
expect "--translation" tarlodict --dictionary-folder = other lookup --tr
[ $failed = 0 ] && echo "completion: all passed"
exit $failed
