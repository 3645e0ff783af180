#!/usr/bin/env bash
# Installs the build in BUILD_DIR with `cmake --install` ($CMAKE, by default cmake) under the
# prefix /usr into a temporary DESTDIR, which must then hold exactly the files of
# installed-files.txt and nothing outside the prefix, referring to each other correctly.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/install-lib.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
DESTDIR=$tmp/root "${CMAKE:-cmake}" --install "$1" --prefix /usr >"$tmp/install.log" 2>&1 \
    || { cat "$tmp/install.log" >&2; echo "FAIL: cmake --install failed" >&2; exit 1; }

list_tree "$tmp/root" | expect_files "the installed tree"
expect_consistent_tree "$tmp/root"
echo "cmake --install puts exactly the expected files under DESTDIR/usr"
