#!/usr/bin/env python3
"""How much of a dictd dictionary's text an imported Dic.dat keeps.

For every entry of the source (a dictd .index and its .dict or .dict.dz), every Cyrillic word
of its definition is looked for in the records whose word is the entry's headword or begins
with it and a space (its parts, "go (02)", and its phrases, "go on"). Prints the share of
Russian words kept, the entries that lose any, and, of the records whose article goes on past
them (every part but an article's last, and a translation cut short), how many end on a bare
sense header, on an English example without its translation and on a Russian function word.

    bench/articlecoverage.py /usr/share/dictd/mueller7.index Dic.dat
"""

import argparse
import bisect
import collections
import gzip
import re
import sys
import unicodedata

RECORD = 302
WORD_CAP = 50
TRANSLATION_CAP = 250
B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
CYRILLIC = re.compile(r"[А-Яа-яЁё]+")
PART = re.compile(r"^(.*) \((\d+)\)$")
MARKER = r"(?:\d+\.|\d+\)|[IVX]+\.?|[A-Za-zА-Яа-яЁё]\))"
BARE_HEADER = re.compile(r"^\s*(?:" + MARKER + r"\s*)+(?:[A-Za-zА-Яа-яЁё]+\.\s*)*$")
FUNCTION_WORDS = set("не ни и в во на с со к ко по за из от о об обо у а но да для до при без над под про "
                     "или что как же через ли бы чем то перед".split())


def b64(text):
    value = 0
    for c in text:
        value = value * 64 + B64.index(c)
    return value


def folded(text):
    """Text as the import stores it: dashes Windows-1251 lacks made hyphens, accents dropped (but
    the breve of й and the diaeresis of ё, which the code page has)."""
    for dash in "\u2010\u2011\u2012":
        text = text.replace(dash, "-")
    out = []
    for c in unicodedata.normalize("NFD", text):
        if unicodedata.combining(c) and not (out and c in "\u0306\u0308" and out[-1] in "иИеЕ"):
            continue
        out.append(c)
    return unicodedata.normalize("NFC", "".join(out))


def loose(text):
    return "".join(c.casefold() for c in text if c.isalnum())


def source_entries(index_path):
    dict_path = index_path[: -len(".index")] + ".dict"
    try:
        data = open(dict_path + ".dz", "rb").read()
        data = gzip.decompress(data)
    except FileNotFoundError:
        data = open(dict_path, "rb").read()
    for line in open(index_path, encoding="utf-8"):
        key, offset, length = line.rstrip("\n").split("\t")
        if key.startswith("00-database") or key.startswith("00database"):
            continue
        text = data[b64(offset): b64(offset) + b64(length)].decode("utf-8", "replace")
        first, _, rest = text.partition("\n")
        head = " ".join(first.split("/")[0].split())
        if not head or loose(head) != loose(key):
            head = " ".join(key.split())
        yield folded(head), folded(text)


def records(path):
    data = open(path, "rb").read()
    for at in range(0, len(data) - RECORD + 1, RECORD):
        r = data[at: at + RECORD]
        w = min(r[0], WORD_CAP)
        t = min(r[51], TRANSLATION_CAP)
        yield r[1: 1 + w].decode("cp1251", "replace"), r[52: 52 + t].decode("cp1251", "replace")


def has_russian(text):
    return re.search(r"[А-Яа-яЁё]{2}", text) is not None


def ending(text):
    """What a cut record ends on: 'header', 'example', 'function' or None."""
    text = text.rstrip()
    last_line = re.split(r"\r\n|\n", text)[-1]
    if BARE_HEADER.match(last_line):
        return "header"
    words = last_line.split()
    if words and words[-1].lower() in FUNCTION_WORDS:
        return "function"
    if has_russian(text):
        segment = re.split(r"[;:]", last_line)[-1]
        if re.search(r"[A-Za-z]", segment) and not re.search(r"[А-Яа-яЁё]", segment):
            return "example"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("index", help="the source's .index; its .dict or .dict.dz beside it")
    parser.add_argument("dicdat", help="the Dic.dat the import wrote")
    parser.add_argument("--list", type=int, default=0, help="list this many entries that lose words")
    args = parser.parse_args()

    entries = list(source_entries(args.index))
    heads = {head for head, _ in entries}
    stored = list(records(args.dicdat))

    # The Cyrillic words of each stored word's records.
    words_of = collections.defaultdict(set)
    for word, translation in stored:
        words_of[word].update(CYRILLIC.findall(translation))
    sorted_words = sorted(words_of)

    # The articles in file order: a record whose word is a headword, and its parts after it.
    articles = collections.defaultdict(list)
    parts = phrases = 0
    current = None
    for word, translation in stored:
        part = PART.match(word)
        if part and current is not None and part.group(1) == current[0]:
            current[1].append(translation)
            parts += 1
            continue
        if word in heads:
            current = (word, [translation])
            articles[word].append(current[1])
        else:
            current = None
            if any(word.startswith(h + " ") for h in (word.split(" ")[0],)) and word.split(" ")[0] in heads:
                phrases += 1

    total = kept = losing = 0
    cuts = 0
    endings = collections.Counter()
    seen = collections.Counter()
    lost_examples = []
    for head, text in entries:
        source_words = CYRILLIC.findall(text.partition("\n")[2])
        lo = bisect.bisect_left(sorted_words, head + " ")
        hi = bisect.bisect_left(sorted_words, head + "!")
        found = set(words_of.get(head, ()))
        for w in sorted_words[lo:hi]:
            found |= words_of[w]
        missing = [w for w in source_words if w not in found]
        total += len(source_words)
        kept += len(source_words) - len(missing)
        if missing:
            losing += 1
            if len(lost_examples) < args.list:
                lost_examples.append((head, len(missing), missing[:8]))
        # The records of this entry's article that its text goes on past.
        n = seen[head]
        seen[head] += 1
        if n >= len(articles.get(head, ())):
            continue
        article = articles[head][n]
        last_source = source_words[-1] if source_words else None
        for i, translation in enumerate(article):
            is_last = i == len(article) - 1
            ends_short = is_last and last_source is not None and (CYRILLIC.findall(translation) or [None])[-1] != last_source
            if not is_last or ends_short:
                cuts += 1
                kind = ending(translation)
                if kind:
                    endings[kind] += 1

    print(f"source entries: {len(entries)}")
    print(f"records: {len(stored)}")
    print(f"parts after an article's first record: {parts}")
    print(f"phrase records (headword, a space and more): {phrases}")
    print(f"Russian words of the source: {total}")
    print(f"Russian words kept: {kept} ({100.0 * kept / max(total, 1):.2f}%)")
    print(f"entries that lose any word: {losing} ({100.0 * losing / max(len(entries), 1):.2f}%)")
    print(f"records cut inside their article: {cuts}")
    print(f"  ending on a bare sense header: {endings['header']}")
    print(f"  ending on an English example without its translation: {endings['example']}")
    print(f"  ending on a Russian function word: {endings['function']}")
    for head, count, sample in lost_examples:
        print(f"  {head}: {count} lost, e.g. {' '.join(sample)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
