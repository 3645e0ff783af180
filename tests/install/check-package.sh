#!/usr/bin/env bash
# Checks a built Debian package: its fields, that it holds exactly the files of
# installed-files.txt owned by root, that lintian finds no error or warning in it, and that
# the program unpacked from it runs. Usage: check-package.sh DEB
set -euo pipefail
deb=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
source "$here/install-lib.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "-- fields"
[ "$(dpkg-deb -f "$deb" Package)" = tarlodictionary ] || fail "the package is not named tarlodictionary"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "the package is not for this architecture"
# Found by dpkg-shlibdeps from the program's libraries.
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the package does not depend on Qt Widgets"
# The dictionary the README's first steps import.
[ "$(dpkg-deb -f "$deb" Suggests)" = mueller7-dict ] || fail "the package does not suggest mueller7-dict"

echo "-- files"
list_deb "$deb" | expect_files "the package"
dpkg-deb -c "$deb" | awk '$2 != "root/root" || ($1 ~ /^d/ && $1 != "drwxr-xr-x")' >"$tmp/odd"
[ ! -s "$tmp/odd" ] || { cat "$tmp/odd" >&2; fail "these entries are not owned by root or are folders not rwxr-xr-x"; }

echo "-- lintian"
lintian --fail-on error,warning "$deb" || fail "lintian finds errors or warnings in the package"

echo "-- the unpacked program"
dpkg -x "$deb" "$tmp/root"
expect_consistent_tree "$tmp/root"
"$here/start-installed.sh" "$tmp/root"
echo "the package holds what it should and its program runs"
