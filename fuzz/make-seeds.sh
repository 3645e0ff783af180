#!/usr/bin/env bash
# Writes the seed corpus of the fuzz targets into $1/record and $1/lookup: small dictionary
# files byte for byte, from ordinary records to the shapes another program might leave.
set -euo pipefail
out=${1:?usage: make-seeds.sh DIRECTORY}
mkdir -p "$out/record" "$out/lookup"

# One 302-byte record: the length byte and the characters of each text, zeros after them.
# Texts are given in UTF-8 and stored in Windows-1251.
record() {
    local word translation
    word=$(printf '%s' "$1" | iconv -f UTF-8 -t CP1251)
    translation=$(printf '%s' "$2" | iconv -f UTF-8 -t CP1251)
    printf "\\$(printf '%03o' "${#word}")"
    printf '%s' "$word"
    head -c $((50 - ${#word})) /dev/zero
    printf "\\$(printf '%03o' "${#translation}")"
    printf '%s' "$translation"
    head -c $((250 - ${#translation})) /dev/zero
}
# $1 bytes of value $2 (octal).
bytes() {
    head -c "$1" /dev/zero | tr '\0' "\\$2"
}

export LC_ALL=C
record cat 'кот' >"$out/record/plain"
record '' '' >"$out/record/empty-texts"
record dog $'собака\r\nпёс' >"$out/record/line-break"
bytes 302 377 >"$out/record/all-ff"
{ printf '\063'; bytes 50 167; printf '\373'; bytes 250 341; } >"$out/record/lengths-over-capacity"
{ printf '\003c\000t'; head -c 47 /dev/zero; printf '\003a\000b'; head -c 247 /dev/zero; } >"$out/record/nul-inside"
{ printf '\001\230'; head -c 49 /dev/zero; printf '\003\r\n\n'; head -c 247 /dev/zero; } >"$out/record/byte-98-and-lone-line-feed"

: >"$out/lookup/empty"
printf '\177' >"$out/lookup/one-byte"
cp "$out/record/plain" "$out/lookup/one-record"
{ record c 'си'; record ca 'кальций'; record cat 'кот'; record Cat 'Кот'; record dog 'собака'; } \
    >"$out/lookup/prefixes"
{ record cat 'кот'; record catalog 'каталог'; record cat 'кошка'; printf '\001'; } >"$out/lookup/duplicates"
{ record cat 'кот'; record bird 'птица'; bytes 100 003; } >"$out/lookup/stray-bytes"
{ record wolf 'волк'; cat "$out/record/all-ff" "$out/record/lengths-over-capacity"; } >"$out/lookup/hostile"
{ record cat 'кот'; cat "$out/record/nul-inside"; } >"$out/lookup/nul-inside"
# Every form of line break the file may hold: CR LF, a lone CR before a CR LF, LF CR, a lone LF.
{ record cat $'кот\r\r\nкошка\n\rкиса\nпёс'; record catalog $'каталог\r\nсписок'; printf '\003'; } \
    >"$out/lookup/line-breaks"
