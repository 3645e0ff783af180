#!/usr/bin/env bash
# Renders a roff manual page as man(1) does, with every groff warning on; fails on any
# warning or error. Usage: check-manpage.sh PAGE
set -euo pipefail
messages=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$1" 2>&1 >/dev/null) || {
    echo "$messages" >&2
    echo "FAIL: man could not render $1" >&2
    exit 1
}
if [ -n "$messages" ]; then
    echo "$messages" >&2
    echo "FAIL: rendering $1 gives the messages above" >&2
    exit 1
fi
echo "$(basename "$1") renders without warnings"
