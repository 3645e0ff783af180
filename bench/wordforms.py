#!/usr/bin/env python3
"""Whether the words of real texts, copied as a reader copies them, reach their article.

Takes three English texts that Debian packages ship (the GPL 3 from base-files, Jane Austen's
"Pride and Prejudice" from r-cran-janeaustenr, the Python tutorial from python3-doc), cuts them
into words as a reader copies them, and looks every distinct form up with each `tarlodict`
given (`lookup --json -`, one batch), with sdcv on a StarDict copy of the same Mueller
dictionary (pyglossary makes it from /usr/share/dictd/mueller7.index), with a model of
GoldenDict's morphology (case folding, then Hunspell en_US's stems) and, with --goldendict N,
with GoldenDict itself on N forms. A judge that knows none of them decides whether the word
each one reached is the form's article: WordNet's morphology (its detachment rules and
exception lists, Debian's wordnet-base) with case folding, possessives, contractions,
abbreviation dots and hyphens. Prints, for every program, the share of distinct forms and of
running words that reach their article, that reach another word, and that reach none. With
--russian, the share of the Russian forms of manpages-ru and fortunes-ru that `tarlodict search`
finds an entry for; with --cost, whole processes against sdcv, in turns.

    bench/wordforms.py --dictionary-folder /tmp/mueller build/src/tool/tarlodict
    bench/wordforms.py --dictionary-folder /tmp/mueller before=old/tarlodict after=new/tarlodict \\
        --russian --cost --goldendict 100 --check 100 --work /tmp/wf

The dictionary folder is imported from mueller7 with the first program when it holds no
Dic.dat. Everything the peers write (sdcv's cache, pyglossary's and GoldenDict's settings) goes
under --work, which is also their HOME.
"""

import argparse
import collections
import concurrent.futures
import glob
import gzip
import json
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import goldendictconfig

MUELLER = "/usr/share/dictd/mueller7.index"
WORDNET = "/usr/share/wordnet"
LICENCE = "/usr/share/common-licenses/GPL-3"
TUTORIAL = "/usr/share/doc/python3*/html/_sources/tutorial"
RUSSIAN_MAN = "/usr/share/man/ru"
RUSSIAN_FORTUNES = "/usr/share/games/fortunes/ru"
RECORD = 302
WORD_CAP = 50

# Abbreviations whose dot a reader copies with them.
ABBREVIATIONS = {"mr", "mrs", "ms", "dr", "st", "jr", "sr", "etc", "vs", "cf", "esp", "approx",
                 "inc", "ltd", "co", "viz", "ibid", "col", "gen", "capt", "rev", "prof"}
CONTRACTIONS = ("'ll", "'re", "'ve", "'d", "'m", "'s")
NEGATIVES = {"can't": "can", "won't": "will", "shan't": "shall", "ain't": "be", "cannot": "can"}
LETTER = r"A-Za-zÀ-ÖØ-öø-ÿ"
WORD = re.compile(rf"^[{LETTER}]+(?:['’\-.][{LETTER}]+)*\.?$")
CYRILLIC = re.compile(r"[А-Яа-яЁё]+(?:-[А-Яа-яЁё]+)*")
PART = re.compile(r"^(.*) \(\d+\)$")

# WordNet's detachment rules (morphy), by part of speech: ending, replacement.
RULES = {
    "noun": [("s", ""), ("ses", "s"), ("xes", "x"), ("zes", "z"), ("ches", "ch"), ("shes", "sh"),
             ("men", "man"), ("ies", "y")],
    "verb": [("s", ""), ("ies", "y"), ("es", "e"), ("es", ""), ("ed", "e"), ("ed", ""),
             ("ing", "e"), ("ing", "")],
    "adj": [("er", ""), ("est", ""), ("er", "e"), ("est", "e")],
    "adv": [("er", ""), ("est", "")],
}
# Plurals WordNet lacks, of words it has only as adjectives or pronouns.
PLURALS = {"others": "other"}


def say(*text):
    print(*text, file=sys.stderr, flush=True)


# ---------------------------------------------------------------------------------------------
# The texts


def licence_text():
    return open(LICENCE, encoding="utf-8").read()


def novel_text():
    out = subprocess.run(["Rscript", "-e", "library(janeaustenr); writeLines(prideprejudice)"],
                         capture_output=True, text=True, check=True)
    return out.stdout


def tutorial_text():
    """The tutorial's prose: literal blocks, doctest lines, code and index directives, comments
    and inline code are left out; a role's or link's shown text is kept."""
    out = []
    folders = sorted(glob.glob(TUTORIAL))
    if not folders:
        sys.exit("no Python tutorial: install python3-doc")
    for path in sorted(glob.glob(os.path.join(folders[-1], "*.rst.txt"))):
        skipping = False
        literal_next = False
        for line in open(path, encoding="utf-8"):
            line = line.rstrip("\n")
            stripped = line.strip()
            if skipping:
                if not stripped or line[0] in " \t":
                    continue
                skipping = False
            if literal_next and stripped:
                if line[0] in " \t":
                    skipping = True
                    literal_next = False
                    continue
                literal_next = False
            if stripped.startswith((">>>", "... ")):
                continue
            directive = re.match(r"^\s*\.\.\s+([\w-]+)::", line)
            if stripped.startswith(".."):
                if not directive or directive.group(1) in ("code-block", "sourcecode", "index",
                                                          "testcode", "doctest", "productionlist",
                                                          "highlight", "literalinclude", "toctree"):
                    skipping = True
                continue
            if re.fullmatch(r"[=*\-~^\"'`#+]{3,}", stripped):
                continue
            if stripped.endswith("::"):
                literal_next = True
                line = line[:-1]
            line = re.sub(r"``[^`]*``", " ", line)
            line = re.sub(r":(?:keyword|func|meth|class|mod|attr|data|const|exc|envvar|option|"
                          r"file|samp|c:func|c:type|c:data|c:macro|program|kbd|opcode|token):`[^`]*`",
                          " ", line)
            line = re.sub(r":[\w:]+:`([^`<]*?)\s*(?:<[^>]*>)?`", r"\1", line)
            line = re.sub(r"`([^`<]*?)\s*<[^>]*>`_+", r"\1", line)
            line = re.sub(r"`([^`]*)`_*", r"\1", line)
            out.append(line)
    return "\n".join(out)


TEXTS = [("licence (GPL 3)", licence_text), ("novel (Pride and Prejudice)", novel_text),
         ("tutorial (Python)", tutorial_text)]


def words_of(text):
    """The words of a text as a reader copies them: capitals, apostrophes and the dot of an
    abbreviation as they stand, the punctuation around them left out; dashes and slashes part
    words, and addresses and whatever holds a digit or a sign of code are no words."""
    text = re.sub(r"\S*(?:://|www\.|@)\S*", " ", text)
    for raw in re.split(r"\s+|--+|—|–|/", text):
        raw = raw.strip("\"“”„«»()[]{}<>*_,;:!?¡¿…|#$%&+=~^\\`")
        raw = raw.lstrip("'’-.")
        while raw and raw[-1] in "'’-":
            raw = raw[:-1]
        raw = raw.rstrip("\"“”»()[]{}<>*_,;:!?…")
        if raw.endswith("."):
            body = raw.rstrip(".")
            if not ("." in body or body.lower() in ABBREVIATIONS):
                raw = body
        if not raw or not WORD.match(raw):
            continue
        if "." in raw.rstrip(".") and any(len(p) > 2 for p in raw.rstrip(".").split(".")):
            continue  # os.path, a name of code
        yield raw


def text_forms(limit=None):
    """The texts' running words, each text's in order: a list of (text's name, form)."""
    running = []
    for name, make in TEXTS:
        say(f"reading the {name}")
        words = list(words_of(make()))
        if limit:
            words = words[:limit]
        running += [(name, w) for w in words]
    return running


# ---------------------------------------------------------------------------------------------
# The judge


class WordNet:
    def __init__(self):
        self.index = {}
        self.exceptions = {}
        for pos in RULES:
            with open(os.path.join(WORDNET, f"index.{pos}"), encoding="latin-1") as f:
                self.index[pos] = {line.split(" ", 1)[0] for line in f if not line.startswith(" ")}
            exc = collections.defaultdict(list)
            with open(os.path.join(WORDNET, f"{pos}.exc"), encoding="latin-1") as f:
                for line in f:
                    parts = line.split()
                    exc[parts[0]] += parts[1:]
            self.exceptions[pos] = exc

    def bases(self, word, kinds=None):
        """morphy: the word's base forms that WordNet knows, in every part of speech or in those
        given."""
        w = word.lower().replace(" ", "_")
        out = set()
        for pos, rules in RULES.items():
            if kinds and pos not in kinds:
                continue
            out.update(b.replace("_", " ") for b in self.exceptions[pos].get(w, ()))
            for ending, replacement in rules:
                if w.endswith(ending) and len(w) > len(ending):
                    base = w[: len(w) - len(ending)] + replacement
                    if base in self.index[pos]:
                        out.add(base.replace("_", " "))
        return out


def fold(word):
    return word.replace("’", "'").casefold()


def pieces(form):
    """What a reader means by the form besides itself, each with the parts of speech its base
    forms may be of (None: any): without a possessive or a contraction (a negative's word is a
    verb), with or without an abbreviation's dot, a hyphen's words written together or apart."""
    w = form.replace("’", "'")
    out = {w: None}
    low = w.lower()
    if low in NEGATIVES:
        out[NEGATIVES[low]] = {"verb"}
    elif low.endswith("n't") and len(w) > 3:
        out[w[:-3]] = {"verb"}
    for ending in CONTRACTIONS:
        if low.endswith(ending) and len(w) > len(ending):
            out.setdefault(w[: -len(ending)], None)
    if low.endswith("s'"):
        out.setdefault(w[:-1], None)
    if low in PLURALS:
        out.setdefault(PLURALS[low], None)
    if "-" in w:  # to-day is today, good-bye goodbye
        out.setdefault(w.replace("-", ""), None)
        out.setdefault(w.replace("-", " "), None)
    if w.endswith("."):
        out.setdefault(w.rstrip("."), None)
    else:
        out.setdefault(w + ".", None)
    return out


def right_words(form, wordnet):
    """Every word whose article is the right one for the form, folded: the form itself, its
    pieces, and their base forms."""
    right = set()
    for p, kinds in pieces(form).items():
        right.add(fold(p))
        right.update(fold(b) for b in wordnet.bases(p, kinds))
    return right


DERIVATIONS = ("ly", "ness", "ment", "ity", "ful", "less", "ish")


def derivation_base(form, found):
    """Whether the word reached is what the form was derived from by a suffix that makes another
    word (frequently → frequent, happily → happy, possibly → possible, sweetness → sweet)."""
    if not found:
        return False
    f, b = fold(form), fold(found)
    for suffix in DERIVATIONS:
        if f.endswith(suffix) and len(f) > len(suffix) + 2:
            stem = f[: -len(suffix)]
            if b in (stem, stem + "e", stem[:-1] + "y" if stem.endswith("i") else stem,
                     stem + "le" if suffix == "ly" else stem):
                return True
    return False


def verdict(found, right):
    if found is None:
        return "none"
    part = PART.match(found)
    if part:
        found = part.group(1)
    return "right" if fold(found) in right else "wrong"


# ---------------------------------------------------------------------------------------------
# The programs


def stored_words(folder):
    data = open(os.path.join(folder, "Dic.dat"), "rb").read()
    words = []
    for at in range(0, len(data) - RECORD + 1, RECORD):
        n = min(data[at], WORD_CAP)
        words.append(data[at + 1: at + 1 + n].decode("cp1251", "replace"))
    return words


def tarlodict_lookup(binary, folder, forms):
    """One `lookup --json -` over the forms: for each, the stored word whose article it gave
    (the program's "found" where it says it, else the form when a translation came)."""
    out = subprocess.run([binary, "--dictionary-folder", folder, "lookup", "--json", "-"],
                         input="\n".join(forms) + "\n", capture_output=True, text=True)
    lines = [json.loads(line) for line in out.stdout.splitlines() if line.strip()]
    if len(lines) != len(forms):
        sys.exit(f"{binary} answered {len(lines)} of {len(forms)} forms: {out.stderr[:300]}")
    found = []
    for form, line in zip(forms, lines):
        if "found" in line:
            found.append(line["found"])
        else:
            found.append(form if line.get("translation") is not None else None)
    return found


def single_lookup(binary, folder, form):
    """`lookup --json FORM`, one process: the stored word whose article it gave, as in a batch."""
    out = subprocess.run([binary, "--dictionary-folder", folder, "lookup", "--json", form],
                         capture_output=True, text=True)
    lines = [json.loads(line) for line in out.stdout.splitlines() if line.strip()]
    if not lines:
        return None
    if "found" in lines[0]:
        return lines[0]["found"]
    return form if lines[0].get("translation") is not None else None


def peer_env(work):
    env = dict(os.environ)
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
               LC_ALL="C.UTF-8")
    return env


def stardict(work):
    folder = os.path.join(work, "stardict")
    if not os.path.exists(os.path.join(folder, "mueller7.ifo")):
        say("converting mueller7 to StarDict with pyglossary")
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["pyglossary", MUELLER, os.path.join(folder, "mueller7.ifo"),
                        "--read-format=DictOrg", "--write-format=Stardict", "--no-progress-bar"],
                       env=peer_env(work), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return folder


def sdcv_command(work):
    return ["sdcv", "-n", "-j", "-x", "--data-dir", stardict(work)]


def sdcv_lookup(work, forms):
    """sdcv's own look-up (exact, case, its suffix rules, then its near words): the word of the
    first article it prints."""
    command = sdcv_command(work)
    env = peer_env(work)

    def chunk(part):
        out = subprocess.run(command + part, capture_output=True, text=True, env=env)
        lines = [line for line in out.stdout.splitlines() if line.strip()]
        if len(lines) != len(part):
            sys.exit(f"sdcv answered {len(lines)} of {len(part)} words")
        return [(json.loads(line) or [{}])[0].get("word") for line in lines]

    parts = [forms[i: i + 400] for i in range(0, len(forms), 400)]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        return [w for r in pool.map(chunk, parts) for w in r]


def hunspell_stems(forms, language, env):
    out = subprocess.run(["hunspell", "-d", language, "-s", "-i", "utf-8"], input="\n".join(forms) + "\n",
                         capture_output=True, text=True, env=env, check=True)
    stems = collections.defaultdict(list)
    for line in out.stdout.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[1] not in stems[parts[0]]:
            stems[parts[0]].append(parts[1])
    return stems


def goldendict_model(forms, stored, work):
    """What GoldenDict's morphology gives on the same words, as a model: the word as written,
    else the same word case aside, else Hunspell en_US's stems, the first one stored."""
    exact = set(stored)
    by_fold = {}
    for w in stored:
        by_fold.setdefault(fold(w), w)
    stems = hunspell_stems(forms, "en_US", peer_env(work))
    found = []
    for form in forms:
        if form in exact:
            found.append(form)
        elif fold(form) in by_fold:
            found.append(by_fold[fold(form)])
        else:
            found.append(next((by_fold[fold(s)] for s in stems.get(form, ()) if fold(s) in by_fold), None))
    return found


def goldendict_lookup(forms, work, wait_s):
    """GoldenDict itself, under an Xvfb of its own, on the dictd files of mueller7 with Hunspell
    en_US's morphology: each form handed to it as `goldendict FORM` (its popup shows the
    articles), the popup's text copied (a click in it, Ctrl+A, Ctrl+C) and its first article's
    first line, the headword, read from the clipboard."""
    for tool in ("goldendict", "Xvfb", "xdotool", "xclip"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (bash scripts/setup.sh bench installs it)")
    home = os.path.join(work, "goldendict-home")
    dicts = os.path.join(work, "goldendict-dictionaries")
    os.makedirs(dicts, exist_ok=True)
    for name in ("mueller7.index", "mueller7.dict.dz"):
        if not os.path.exists(os.path.join(dicts, name)):
            os.symlink(os.path.join(os.path.dirname(MUELLER), name), os.path.join(dicts, name))
    goldendictconfig.write(
        home, dicts, '<hunspell dictionariesPath="/usr/share/hunspell"><enabled>en_US</enabled></hunspell>')
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    display = ":" + os.read(read_end, 64).decode().strip()
    os.close(read_end)
    env = peer_env(work)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), DISPLAY=display, QT_QPA_PLATFORM="xcb",
               TMPDIR=home)  # its single instance's socket goes there: no other user's GoldenDict answers
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("WAYLAND_DISPLAY", None)

    def x(*command, timeout=10):
        return subprocess.run(list(command), env=env, capture_output=True, text=True, timeout=timeout).stdout

    log = open(os.path.join(work, "goldendict.log"), "w")
    main = subprocess.Popen(["goldendict"], env=env, stdout=log, stderr=log, cwd=work)
    found = []
    shown = open(os.path.join(work, "goldendict.tsv"), "w", encoding="utf-8")
    try:
        for _ in range(120):
            if x("xdotool", "search", "--onlyvisible", "--name", "^GoldenDict$") or main.poll() is not None:
                break
            time.sleep(0.5)
        if main.poll() is not None or not x("xdotool", "search", "--onlyvisible", "--name", "^GoldenDict$"):
            sys.exit(f"GoldenDict's window did not appear (its log: {log.name})")
        for i, form in enumerate(forms):
            subprocess.run(["xclip", "-i", "-selection", "clipboard"], input="-", text=True, env=env, timeout=10)
            x("goldendict", form)
            time.sleep(wait_s)
            popup = x("xdotool", "search", "--onlyvisible", "--name", "^Dialog$").split()
            text = ""
            if popup:
                geometry = dict(line.split("=") for line in x("xdotool", "getwindowgeometry", "--shell", popup[0]).split())
                x("xdotool", "mousemove", str(int(geometry["X"]) + 250), str(int(geometry["Y"]) + 250), "click", "1")
                time.sleep(0.2)
                x("xdotool", "key", "ctrl+a")
                time.sleep(0.1)
                x("xdotool", "key", "ctrl+c")
                time.sleep(0.3)
                text = x("timeout", "5", "xclip", "-o", "-selection", "clipboard")
            # Each article is headed "From DICTIONARY"; Hunspell's spelling suggestions come as
            # one of en_US, which is no article.
            lines = [line.strip() for line in text.splitlines() if line.strip()]
            heads = [i for i, line in enumerate(lines[:-1]) if line.startswith("From Mueller")]
            found.append(lines[heads[0] + 1] if heads else None)
            shown.write(form + "\t" + " | ".join(lines[:4]) + "\n")
            if (i + 1) % 20 == 0:
                say(f"GoldenDict: {i + 1} of {len(forms)}")
    finally:
        main.terminate()
        try:
            main.wait(10)
        except subprocess.TimeoutExpired:
            main.kill()
            main.wait()
        log.close()
        shown.close()
        xvfb.terminate()
        xvfb.wait()
    return found


# ---------------------------------------------------------------------------------------------
# The tables


def percent(n, d):
    return f"{100.0 * n / d:.1f}%" if d else "-"


def coverage(args, programs, work, folder, running):
    counts = collections.Counter(w for _, w in running)
    forms = sorted(counts)
    texts_of = collections.defaultdict(set)
    for name, w in running:
        texts_of[w].add(name)
    say(f"{len(forms)} distinct forms, {len(running)} running words")

    wordnet = WordNet()
    right = {f: right_words(f, wordnet) for f in forms}
    stored = stored_words(folder)
    stored_folded = {fold(PART.match(w).group(1) if PART.match(w) else w) for w in stored}
    has_article = {f: bool(right[f] & stored_folded) for f in forms}

    results = {}
    for label, binary in programs:
        say(f"looking the forms up with {label}")
        results[label] = tarlodict_lookup(binary, folder, forms)
    say("looking the forms up with sdcv")
    results["sdcv"] = sdcv_lookup(work, forms)
    if not args.no_model:
        say("the model of GoldenDict: case folding and Hunspell en_US's stems")
        results["GoldenDict's morphology (model)"] = goldendict_model(forms, stored, work)

    total_words = sum(counts.values())
    with_article = [f for f in forms if has_article[f]]
    print(f"\n{len(forms)} distinct forms, {total_words} running words, of three texts:")
    for name, _ in TEXTS:
        n = sum(1 for t, _ in running if t == name)
        d = len({w for t, w in running if t == name})
        print(f"- {name}: {d} distinct forms, {n} running words")
    print(f"\nThe judge finds an article for {percent(len(with_article), len(forms))} of the forms and "
          f"{percent(sum(counts[f] for f in with_article), total_words)} of the running words "
          "(the form, the same word case aside, or a base form of it is stored).\n")
    verdicts = {}
    for label, found in results.items():
        verdicts[label] = {f: verdict(x, right[f]) for f, x in zip(forms, found)}
        for f, x in zip(forms, found):
            if verdicts[label][f] == "wrong" and derivation_base(f, x):
                verdicts[label][f] = "derived"

    def table(subset):
        words = sum(counts[f] for f in subset)
        print("| program | forms reaching their article | running words | forms reaching another word "
              "| running words | of which the base of a derived word (frequently → frequent), forms "
              "| forms reaching none | running words |")
        print("|---|---:|---:|---:|---:|---:|---:|---:|")
        for label, v in verdicts.items():
            row = [label]
            for kinds in (("right",), ("wrong", "derived"), ("none",)):
                row.append(percent(sum(1 for f in subset if v[f] in kinds), len(subset)))
                row.append(percent(sum(counts[f] for f in subset if v[f] in kinds), words))
                if "derived" in kinds:
                    row.append(percent(sum(1 for f in subset if v[f] == "derived"), len(subset)))
            print("| " + " | ".join(row) + " |")

    table(forms)
    print(f"\nThe same, of the {len(with_article)} forms ({sum(counts[f] for f in with_article)} running words) "
          "whose article is stored:\n")
    table(with_article)

    print("\nForms reaching their article, by text:\n")
    print("| program | " + " | ".join(name for name, _ in TEXTS) + " |")
    print("|---|" + "---:|" * len(TEXTS))
    for label, v in verdicts.items():
        row = [label]
        for name, _ in TEXTS:
            mine = [f for f in forms if name in texts_of[f]]
            row.append(percent(sum(1 for f in mine if v[f] == "right"), len(mine)))
        print("| " + " | ".join(row) + " |")

    if args.single:
        rng = random.Random(args.seed + 2)
        sample = rng.sample(forms, min(args.single, len(forms)))
        print(f"\nOne process a form, on {len(sample)} forms at random: the same word reached as in the batch for")
        for label, binary in programs:
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                alone = list(pool.map(lambda f: single_lookup(binary, folder, f), sample))
            same = sum(1 for f, a in zip(sample, alone) if a == results[label][forms.index(f)])
            print(f"- {label}: {same} of {len(sample)}")

    if args.goldendict:
        rng = random.Random(args.seed + 1)
        sample = sorted(rng.sample(forms, min(args.goldendict, len(forms))))
        say(f"GoldenDict on {len(sample)} forms")
        gd = dict(zip(sample, goldendict_lookup(sample, work, args.goldendict_wait)))
        print(f"\nOn {len(sample)} of the distinct forms at random, with GoldenDict 1.5 itself (Hunspell en_US's "
              "morphology, the popup's first article):\n")
        print("| program | forms reaching their article | forms reaching another word | forms reaching none |")
        print("|---|---:|---:|---:|")
        rows = [("GoldenDict 1.5", {f: verdict(gd[f], right[f]) for f in sample})]
        rows += [(label, {f: verdicts[label][f] for f in sample}) for label in verdicts]
        for label, v in rows:
            print(f"| {label} | " + " | ".join(percent(sum(1 for f in sample if v[f] in kinds), len(sample))
                                                for kinds in (("right",), ("wrong", "derived"), ("none",)))
                  + " |")
        model = "GoldenDict's morphology (model)"
        if model in results:
            agree = sum(1 for f in sample if fold(gd[f] or "") == fold(results[model][forms.index(f)] or ""))
            print(f"\nGoldenDict and its model reach the same word for {agree} of the {len(sample)} forms.")
        if args.list:
            print("\nGoldenDict: " + "; ".join(f"{f} → {gd[f]} ({verdict(gd[f], right[f])})" for f in sample
                                              if verdict(gd[f], right[f]) != "right"))

    if args.check:
        rng = random.Random(args.seed)
        sample = rng.sample(forms, min(args.check, len(forms)))
        path = os.path.join(work, "check.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write("form\tthe judge's right words that are stored\t"
                    + "\t".join(f"{label}: reached, verdict" for label in results) + "\n")
            for form in sorted(sample, key=str.casefold):
                i = forms.index(form)
                f.write(form + "\t" + ", ".join(sorted(right[form] & stored_folded)) + "\t"
                        + "\t".join(f"{results[label][i]}, {verdicts[label][form]}" for label in results) + "\n")
        say(f"the sample to check by hand: {path}")

    if args.list:
        for label, v in verdicts.items():
            wrong = [f"{f} → {results[label][forms.index(f)]}" for f in forms if v[f] in ("wrong", "derived")]
            none = [f for f in forms if v[f] == "none" and has_article[f]]
            print(f"\n{label}: reaching another word, the commonest first: "
                  + "; ".join(sorted(wrong, key=lambda s: -counts[s.split(' → ')[0]])[: args.list]))
            print(f"{label}: reaching none though an article is stored, the commonest first: "
                  + ", ".join(sorted(none, key=lambda f: -counts[f])[: args.list]))


def russian_manual():
    text = []
    for section in sorted(os.listdir(RUSSIAN_MAN)):
        folder = os.path.join(RUSSIAN_MAN, section)
        if not section.startswith("man") or not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.islink(path):
                continue
            opener = gzip.open if name.endswith(".gz") else open
            with opener(path, "rt", encoding="utf-8", errors="replace") as f:
                text.append(f.read())
    return "\n".join(text)


def russian_sayings():
    text = []
    for name in sorted(os.listdir(RUSSIAN_FORTUNES)):
        path = os.path.join(RUSSIAN_FORTUNES, name)
        if name.endswith((".dat", ".u8")) or os.path.islink(path) or not os.path.isfile(path):
            continue  # the indexes and the links
        for line in open(path, encoding="utf-8", errors="replace"):
            if not re.match(r"^\s+--", line):  # a saying's author
                text.append(line)
    return "".join(text)


RUSSIAN_TEXTS = [("manual pages (manpages-ru)", russian_manual), ("sayings (fortunes-ru)", russian_sayings)]


def search_one(binary, folder, text):
    out = subprocess.run([binary, "--dictionary-folder", folder, "search", text], capture_output=True, text=True)
    lines = [line for line in out.stdout.splitlines() if line.strip()] if out.returncode == 0 else []
    pattern = re.compile(r"(?<![А-Яа-яЁё])" + re.escape(text.lower().replace("ё", "е")) + r"(?![А-Яа-яЁё])")
    whole = any(pattern.search(line.lower().replace("ё", "е")) for line in lines)
    return len(lines), whole


def russian(args, programs, work, folder):
    print(f"\nRussian: the distinct Cyrillic forms of the first {args.russian_words} running words of two "
          "texts, `search FORM`; \"as a whole word\": a line shown holds the form, not inside a longer "
          "word; the model adds Hunspell ru_RU's stems of the form:\n")
    print("| text | program | forms that find an entry | running words | as a whole word, forms "
          "| entries found, median | forms, with the stems (model) | running words, with the stems (model) |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    unlisted = []
    for name, make in RUSSIAN_TEXTS:
        running = CYRILLIC.findall(make())[: args.russian_words]
        counts = collections.Counter(running)
        forms = sorted(counts)
        total = len(running)
        say(f"Russian {name}: {len(forms)} distinct forms of {total} running words")
        stems = hunspell_stems(forms, "ru_RU", peer_env(work))
        for label, binary in programs:
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                found = dict(zip(forms, pool.map(lambda t: search_one(binary, folder, t), forms)))
                extra = sorted({s for f in forms for s in stems.get(f, ()) if s not in found})
                found.update(zip(extra, pool.map(lambda t: search_one(binary, folder, t), extra)))
            hits = [f for f in forms if found[f][0]]
            whole = [f for f in forms if found[f][1]]
            model = [f for f in forms if found[f][0] or any(found[s][0] for s in stems.get(f, ()))]
            sizes = [found[f][0] for f in hits]
            print(f"| {name}: {len(forms)} forms, {total} running words | {label} "
                  f"| {percent(len(hits), len(forms))} | {percent(sum(counts[f] for f in hits), total)} "
                  f"| {percent(len(whole), len(forms))} | {statistics.median(sizes) if sizes else 0:g} "
                  f"| {percent(len(model), len(forms))} | {percent(sum(counts[f] for f in model), total)} |")
            if args.list:
                misses = sorted((f for f in forms if not found[f][0]), key=lambda f: -counts[f])
                unlisted.append(f"{name}, {label}: none for, the commonest first: {', '.join(misses[: args.list])}")
    for line in unlisted:
        print("\n" + line)


def run_ms(command, stdin_path, env):
    """One whole process, from its start to its end, its output thrown away: wall ms."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, stdin_path or os.devnull, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    path = shutil.which(command[0])
    start = time.monotonic()
    pid = os.posix_spawn(path, command, env, file_actions=actions)
    os.waitpid(pid, 0)
    return (time.monotonic() - start) * 1000


def paired(ours, theirs, runs, env, stdin_ours=None, stdin_theirs=None):
    """Runs the two commands in turns (after one of each unmeasured): both medians, and the
    median, least and greatest of the ratios pair by pair, which a machine whose speed drifts
    leaves meaningful."""
    run_ms(ours, stdin_ours, env)
    run_ms(theirs, stdin_theirs, env)
    a, b = [], []
    for _ in range(runs):
        a.append(run_ms(ours, stdin_ours, env))
        b.append(run_ms(theirs, stdin_theirs, env))
    ratios = [x / y for x, y in zip(a, b)]
    return statistics.median(a), statistics.median(b), statistics.median(ratios), min(ratios), max(ratios)


def cost(args, programs, work, folder, running):
    """Whole processes: a word found as written, a form, a capital, a miss, and batches of 10,000
    stored words and of 10,000 running words of the texts, each program against sdcv in turns."""
    rng = random.Random(args.seed)
    stored = [w for w in stored_words(folder) if w and not PART.match(w)
              and re.fullmatch(r"[A-Za-z][A-Za-z' .-]*", w)]
    batches = {"dictionary words": rng.sample(stored, 10000),
               "text forms": rng.sample([w for _, w in running], 10000)}
    files = {}
    for name, words in batches.items():
        files[name] = os.path.join(work, name.replace(" ", "-") + ".txt")
        with open(files[name], "w", encoding="utf-8") as f:
            f.write("\n".join(words) + "\n")
    sdcv = sdcv_command(work)
    env = peer_env(work)
    cases = [("a hit (abandon)", "abandon"), ("a form (looked)", "looked"),
             ("a capital (License)", "License"), ("a miss (Netherfield)", "Netherfield")]
    print(f"\nWhole processes in turns with `{' '.join(sdcv[:-1])} STARDICT WORD`, ms, medians of {args.runs} pairs "
          "(a batch: of a quarter as many); the ratio pair by pair, median (least–greatest):\n")
    print("| case | program | program ms | sdcv ms | ratio |")
    print("|---|---|---:|---:|---:|")
    one = {}
    for what, word in cases:
        for label, binary in programs:
            mine, theirs, ratio, low, high = paired([binary, "--dictionary-folder", folder, "lookup", word],
                                                    sdcv + [word], args.runs, env)
            if word == "abandon":
                one[label] = theirs
            print(f"| {what} | {label} | {mine:.1f} | {theirs:.1f} | {ratio:.2f} ({low:.2f}–{high:.2f}) |")
    for name, path in files.items():
        for label, binary in programs:
            mine, theirs, ratio, low, high = paired([binary, "--dictionary-folder", folder, "lookup", "--json", "-"],
                                                    sdcv + batches[name], max(3, args.runs // 4), env,
                                                    stdin_ours=path)
            print(f"| 10,000 {name}, one process each | {label} | {mine:.1f} | {theirs:.1f} "
                  f"| {ratio:.2f} ({low:.2f}–{high:.2f}); {mine / one[label]:.1f} sdcv calls of one word |")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", metavar="[LABEL=]TARLODICT",
                        help="tarlodict binaries to measure, each labelled (before=..., after=...)")
    parser.add_argument("--dictionary-folder", required=True,
                        help="the folder of the Mueller Dic.dat; imported with the first program when empty")
    parser.add_argument("--work", help="where sdcv's StarDict copy, its HOME and the samples go "
                        "(default: a new temporary folder, removed at the end)")
    parser.add_argument("--limit", type=int, help="take only the first N words of each text")
    parser.add_argument("--check", type=int, default=0, metavar="N",
                        help="write N forms at random, with every verdict, to WORK/check.tsv to check by hand")
    parser.add_argument("--list", type=int, default=0, metavar="N",
                        help="list N forms of each program that reach another word or none")
    parser.add_argument("--no-coverage", action="store_true",
                        help="leave out the English look-ups (for --russian or --cost alone)")
    parser.add_argument("--single", type=int, default=0, metavar="N",
                        help="look N forms at random up one process a form, and compare with the batch")
    parser.add_argument("--goldendict", type=int, default=0, metavar="N",
                        help="look N forms at random up with GoldenDict itself, under Xvfb (about 2 s a form)")
    parser.add_argument("--goldendict-wait", type=float, default=1.5, metavar="S",
                        help="seconds GoldenDict is given to show a form's articles")
    parser.add_argument("--no-model", action="store_true", help="leave out the model of GoldenDict")
    parser.add_argument("--russian", action="store_true", help="measure `search` on Russian forms too")
    parser.add_argument("--russian-words", type=int, default=3000, metavar="N",
                        help="take the first N running words of each Russian text")
    parser.add_argument("--cost", action="store_true", help="time whole processes against sdcv, in turns")
    parser.add_argument("--runs", type=int, default=40, help="pairs of runs for a single look-up")
    parser.add_argument("--seed", type=int, default=30)
    args = parser.parse_args()

    programs = []
    for i, p in enumerate(args.programs):
        label, _, binary = p.rpartition("=")
        programs.append((label or (f"tarlodict {i + 1}" if len(args.programs) > 1 else "tarlodict"),
                         os.path.abspath(binary)))
    folder = os.path.abspath(args.dictionary_folder)
    os.makedirs(folder, exist_ok=True)
    if not os.path.exists(os.path.join(folder, "Dic.dat")):
        say("importing mueller7")
        subprocess.run([programs[0][1], "--dictionary-folder", folder, "import", MUELLER], check=True,
                       stdout=subprocess.DEVNULL)
    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix="wordforms-")
    os.makedirs(work, exist_ok=True)
    try:
        running = text_forms(args.limit)
        if not args.no_coverage:
            coverage(args, programs, work, folder, running)
        if args.russian:
            russian(args, programs, work, folder)
        if args.cost:
            cost(args, programs, work, folder, running)
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
