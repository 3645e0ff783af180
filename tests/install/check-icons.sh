#!/usr/bin/env bash
# Checks the icon files drawn at build time: each PNG is square at its size, with an alpha
# channel, and is the 16 by 16 picture with every pixel grown to a square of whole pixels;
# the SVG holds exactly one square of side 1 per opaque pixel of the 16 by 16 picture, in its
# colour, on a canvas of 16 by 16. Usage: check-icons.sh FOLDER NAME SIZE...
set -euo pipefail
folder=$1 name=$2
shift 2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

small=$folder/16x16/apps/$name.png
[ -f "$small" ] || fail "no 16 by 16 icon $small"
for size in "$@"; do
    png=$folder/${size}x$size/apps/$name.png
    [ -f "$png" ] || fail "no icon $png"
    shape=$(identify -format '%m %w %h %[channels]' "$png")
    [ "$shape" = "PNG $size $size srgba" ] || fail "$png is '$shape', not 'PNG $size $size srgba'"
    convert "$small" -scale "${size}x$size" "$tmp/grown.png"
    differing=$(compare -metric AE "$tmp/grown.png" "$png" null: 2>&1) || true
    [ "$differing" = 0 ] || fail "$png is not the 16 by 16 picture grown to $size: $differing pixels differ"
done

svg=$folder/scalable/apps/$name.svg
[ -f "$svg" ] || fail "no scalable icon $svg"
grep -q 'viewBox="0 0 16 16"' "$svg" || fail "$svg is not drawn on a canvas of 16 by 16"
# Opaque pixels of the small picture and squares of the SVG, each as "x y #rrggbb".
convert "$small" txt:- | sed -n 's/^\([0-9]*\),\([0-9]*\): .* #\([0-9A-F]\{6\}\)FF .*/\1 \2 #\3/p' | tr A-F a-f \
    | sort >"$tmp/pixels"
sed -n 's|^<rect x="\([0-9]*\)" y="\([0-9]*\)" width="1" height="1" fill="\(#[0-9a-f]\{6\}\)"/>$|\1 \2 \3|p' "$svg" \
    | sort >"$tmp/squares"
[ "$(grep -c '<rect' "$svg")" = "$(wc -l <"$tmp/squares")" ] || fail "$svg has shapes other than unit squares"
[ -s "$tmp/pixels" ] || fail "$small has no opaque pixel"
diff -u "$tmp/pixels" "$tmp/squares" >&2 || fail "$svg does not show the 16 by 16 picture (- PNG, + SVG)"
echo "icons: $# sizes and the scalable one show the same picture"
