# shellcheck shell=bash
# What an installed tree and the package must hold, and how to list what they do hold, one
# line per file or link: its mode, its path under the root and, for a link, what it points to.
# Sourced by the install checks.

here_install=$(dirname "${BASH_SOURCE[0]}")

# The files of installed-files.txt, without its comments and empty lines.
expected_files() {
    grep -v -e '^#' -e '^$' "$here_install/installed-files.txt" | LC_ALL=C sort -k2
}

# Every file and link under the folder ROOT, folders left out.
list_tree() {
    (cd "$1" && find . -mindepth 1 ! -type d \( -type l -printf '%M %P -> %l\n' -o -printf '%M %P\n' \)) | LC_ALL=C sort -k2
}

# Every file and link in the Debian package DEB, folders left out.
list_deb() {
    dpkg-deb -c "$1" | awk '$1 !~ /^d/ {
        path = $6
        for (i = 7; i <= NF; i++) path = path " " $i
        sub(/^\.\//, "", path)
        print $1 " " path
    }' | LC_ALL=C sort -k2
}

# Fails unless the listing on standard input is exactly the expected one.
expect_files() {
    local what=$1 listing
    listing=$(cat)
    if ! diff -u <(expected_files) <(printf '%s\n' "$listing") >&2; then
        echo "FAIL: $what does not hold exactly the expected files (- expected, + found)" >&2
        exit 1
    fi
}

# Fails unless what refers to another file of the installed tree ROOT finds it: the command
# link leads to the program, the menu entry's command and icon are installed, and the
# AppStream metadata, with the desktop entry it names, passes appstreamcli's tree check.
expect_consistent_tree() {
    local root=$1
    local entry=$root/usr/share/applications/io.github.tarlodictionary.TarloDictionary.desktop
    [ "$(readlink -f "$root/usr/bin/tarlodictionary")" = "$(readlink -f "$root/usr/lib/tarlodictionary/TarloDictionary")" ] \
        || { echo "FAIL: usr/bin/tarlodictionary does not lead to the program" >&2; exit 1; }
    [ -x "$root/usr/bin/tarlodictionary" ] || { echo "FAIL: usr/bin/tarlodictionary cannot be run" >&2; exit 1; }
    # The tool's front starts without Qt and hands what it does not run itself to the full tool
    # in the program's folder.
    ! ldd "$root/usr/bin/tarlodict" | grep -q libQt6 \
        || { echo "FAIL: usr/bin/tarlodict loads Qt" >&2; exit 1; }
    "$root/usr/bin/tarlodict" --version | grep -q '^tarlodict [0-9]' \
        || { echo "FAIL: usr/bin/tarlodict does not run usr/lib/tarlodictionary/tarlodict-full" >&2; exit 1; }

    local command icon
    # The entry's own command and those of its actions.
    [ -n "$(sed -n 's/^Exec=//p' "$entry")" ] || { echo "FAIL: the menu entry runs no command" >&2; exit 1; }
    for command in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry"); do
        [ -x "$root/usr/bin/$command" ] \
            || { echo "FAIL: the menu entry's command '$command' is not installed in usr/bin" >&2; exit 1; }
    done
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -n "$icon" ] && [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] \
        && [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] \
        || { echo "FAIL: the menu entry's icon '$icon' is not installed in the hicolor theme" >&2; exit 1; }

    appstreamcli validate-tree --no-net "$root" >&2 \
        || { echo "FAIL: appstreamcli finds fault with the installed tree" >&2; exit 1; }
}
