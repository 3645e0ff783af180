#!/usr/bin/env bash
# Builds the Debian package of the program: a Release build with Debian's compiler and
# linker flags in build-package/ (or the directory given as $1), installed under /usr and
# packed by CPack. Prints the package's path, e.g. build-package/tarlodictionary_1.0_amd64.deb;
# install it with `sudo apt install ./build-package/tarlodictionary_1.0_amd64.deb`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-package}
"$root/scripts/setup.sh" package >&2

# The build's time stamps, such as the manual page's date, are the changelog's newest entry.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$root/data/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

# Debian's flags with every hardening feature, binding symbols at start-up among them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DTARLO_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build "$dir" >&2

rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB) >&2
packages=("$dir"/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "cpack made no single package in $dir" >&2; exit 1; }
echo "${packages[0]}"
