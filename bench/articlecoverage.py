#!/usr/bin/env python3
"""How much of a dictd dictionary's text an imported Dic.dat keeps.

For every entry of the source (a dictd .index and its .dict or .dict.dz), every Cyrillic word
of its definition is looked for in the records whose word is the entry's headword or begins
with it and a space (its parts, "go (02)", and its phrases, "go on"). Prints the share of
Russian words kept, the entries that lose any, and, of the records whose article goes on past
them (every part but an article's last, and a translation cut short), how many end on a bare
sense header, on an English example without its translation and on a Russian function word.

    bench/articlecoverage.py /usr/share/dictd/mueller7.index Dic.dat

With --parts, it reads only the Dic.dat and prints the table of its articles' parts (see
part_table()).

    bench/articlecoverage.py --parts Dic.dat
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


LINE_BREAK = re.compile(r"\r\n|\n")
ROMAN = re.compile(r"^[IVX]{1,5}$")
LABEL = re.compile(r"^[A-Za-zА-Яа-яЁё]+\.$")
WORDNET_POS = {"n", "v", "adj", "adv"}
# What begins a sense or an item on a line of its own: 2) 3. б) II, WordNet's n 1: and 2:.
SENSE_START = re.compile(r"(?:\d+\)|\d+\.(?:\s|$)|[IVX]+\.?(?:\s|$)|[A-Za-zА-Яа-яЁё]\)|\d+:(?:\s|$)|(?:n|v|adj|adv) \d+:)")
# A line that holds only a marker, a number or a bracket.
ALONE = re.compile(r"^(?:\d+[.)]?|[A-Za-zА-Яа-яЁё]\)|[\d.,]+|[()\[\]=]+)$")


def heading(line):
    """What a line heads, as the import reads it: ('homonym', numeral, label), ('pos', None,
    label) or None."""
    words = line.split(" ")
    first, second = words[0], (words[1] if len(words) > 1 else "")
    if ROMAN.match(first) and (not second or LABEL.match(second)):
        return ("homonym", first, second)
    if re.match(r"^\d+\.$", first):
        return ("pos", None, second if LABEL.match(second) else "")
    if not second and LABEL.match(first):
        return ("pos", None, first)
    if first in WORDNET_POS and re.match(r"^\d+:$", second):
        return ("pos", None, first)
    return None


def running_head(before, part):
    """The running head the import gives a part that begins with `part` after `before`."""
    homonym = pos = ""
    for line in LINE_BREAK.split(before):
        h = heading(line)
        if h and h[0] == "homonym":
            homonym = h[1]
        if h:
            pos = h[2]
    begins = heading(LINE_BREAK.split(part)[0])
    if begins and begins[0] == "homonym":
        return ""
    head = homonym
    if not begins and pos:
        head = (head + " " if head else "") + pos
    return head


def only_headers(text):
    """Whether every line of `text` is a homonym's numeral, a marker, labels and forms in
    brackets, with no sense of its own."""
    for line in LINE_BREAK.split(text):
        line = re.sub(r"\([^()]*\)", " ", line)
        for token in re.split(r"[ ,;]+", line):
            if token and not re.match(r"^(?:" + MARKER + r"|[A-Za-zА-Яа-яЁё]+\.|\()$", token) and not token.startswith("("):
                return False
    return True


def articles_of(stored):
    """The articles of a Dic.dat in file order, as lists of their records' translations."""
    out, current = [], None
    for word, translation in stored:
        part = PART.match(word)
        if part and current is not None and part.group(1) == current[0]:
            current[1].append(translation)
            continue
        current = (word, [translation])
        out.append(current)
    return out


def part_table(path):
    """The parts of the articles in a Dic.dat. Each article is joined as the export joins it:
    a part's running head (the line running_head() gives) left out, and a line break before a
    part that begins with a sense or item marker, a space otherwise. A boundary is then "inside
    a sense" where the part after it does not begin with a marker; there the sense is the text
    from the last line before the cut that begins with a marker to the next such line after it,
    and it "would have fitted" where it is no longer than a record less the running head a
    part that began with it would get."""
    counts = collections.Counter()
    examples = collections.defaultdict(list)
    for word, parts in articles_of(records(path)):
        if len(parts) < 2:
            continue
        counts["articles in parts"] += 1
        if only_headers(parts[0]):
            counts["first records that hold only a header"] += 1
            examples["header"].append(word)
        text = parts[0]
        for i, part in enumerate(parts[1:], 2):
            counts["boundaries"] += 1
            first, _, rest = part.partition("\r\n")
            if rest and first and first == running_head(text, rest):
                counts["parts with a running head"] += 1
                part = rest
            before_line = LINE_BREAK.split(text)[-1]
            first_line = LINE_BREAK.split(part)[0]
            lone = ALONE.match(before_line.strip()) or (ALONE.match(first_line.strip()) and not ROMAN.match(first_line))
            opened = before_line.count("(") > before_line.count(")")
            if lone or (opened and re.match(r"^[A-Za-zА-Яа-яЁё]\)", first_line)):
                counts["cuts that leave a marker, number or bracket alone"] += 1
                examples["alone"].append(f"{word} ({i:02d})")
            at_sense = SENSE_START.match(part) is not None
            cut = len(text)
            text += ("\r\n" if at_sense else " ") + part
            if at_sense:
                continue
            counts["cuts inside a sense"] += 1
            starts = [m.end() for m in re.finditer(r"\n", text[:cut]) if SENSE_START.match(text, m.end())]
            start = starts[-1] if starts else 0
            if not starts and not SENSE_START.match(text):
                continue
            after = [m.start() for m in re.finditer(r"\r?\n", text[cut + 1:]) if SENSE_START.match(text, cut + 1 + m.end())]
            end = cut + 1 + after[0] if after else len(text)
            head = running_head(text[:start], text[start:])
            room = TRANSLATION_CAP - (len(head) + 2 if head else 0)
            if len(text[start:end].encode("cp1251", "replace")) <= room:
                counts["cuts where the sense would have fitted"] += 1
                examples["fitted"].append(f"{word} ({i:02d})")
    boundaries = max(counts["boundaries"], 1)
    for key in ("articles in parts", "first records that hold only a header", "boundaries",
                "parts with a running head", "cuts inside a sense", "cuts where the sense would have fitted",
                "cuts that leave a marker, number or bracket alone"):
        share = f" ({100.0 * counts[key] / boundaries:.1f}% of boundaries)" if key not in ("articles in parts", "boundaries", "first records that hold only a header") else ""
        print(f"{key}: {counts[key]}{share}")
    for kind, words in examples.items():
        print(f"  e.g. {kind}: {', '.join(words[:12])}")
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--parts":
        return part_table(sys.argv[2])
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
