#!/usr/bin/env bash
# Installs the Debian packages the project needs to build and run (and with `test`, to test),
# where missing.
# As root it installs them with apt-get; as another user it prints the command and stops.
set -euo pipefail

# What building and running takes; `setup.sh package` adds what building the Debian package
# takes, `setup.sh test` that and what the tests take, `setup.sh bench` what the benchmarks'
# comparisons on a real dictionary take: the tool beside sdcv (and hyperfine, which times
# whole commands), the window beside GoldenDict under Xvfb, and the texts whose words
# bench/wordforms.py looks up.
packages=(
    cmake ninja-build g++ pkg-config scdoc
    qt6-base-dev libgl-dev zlib1g-dev libacl1-dev libattr1-dev libdbus-1-dev
    libxkbcommon-dev xkb-data clang-format
    fonts-dejavu-core fonts-liberation2 fonts-urw-base35
    libhunspell-dev hunspell-en-us hunspell-ru
)
if [ "${1:-}" = package ] || [ "${1:-}" = test ]; then
    packages+=(dpkg-dev)
fi
if [ "${1:-}" = test ]; then
    packages+=(xvfb xauth xdotool x11-utils clang libclang-rt-14-dev)
    packages+=(desktop-file-utils appstream lintian man-db openbox wmctrl imagemagick)
    packages+=(x11-xkb-utils python3-xlib dbus-daemon xclip weston qt6-wayland wl-clipboard)
    # The programs that read the exports for other readers.
    packages+=(sdcv dictd dict dictzip python3-pyglossary bash-completion)
    # The dictionary tarlodict(1)'s examples are run on.
    packages+=(mueller7-dict)
    # dbus-launch: the hand-over session checks that the program never has libdbus start a bus with it.
    packages+=(dbus-x11)
fi

if [ "${1:-}" = bench ]; then
    packages+=(mueller7-dict sdcv python3-pyglossary hyperfine)
    packages+=(goldendict xvfb xdotool python3-xlib)
    # bench/wordforms.py: its texts (a licence is in base-files), WordNet for its judge, Hunspell
    # for the model of GoldenDict's morphology, xclip to read GoldenDict's articles.
    packages+=(r-cran-janeaustenr python3-doc manpages-ru fortunes-ru wordnet-base)
    packages+=(hunspell hunspell-en-us hunspell-ru xclip)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing. Install them, then run this again:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
