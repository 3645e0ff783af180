#!/usr/bin/python3
# The window as a user sees it, measured from outside: a key press sent through XTEST, and the
# time from it to the window's last drawing (the X DAMAGE extension's last report before none
# comes for --settle ms), with the CPU the program spent on that key (its threads' run time from
# /proc). Run in one go for TarloDictionary and for GoldenDict on the same Müller dictionary
# (Debian's mueller7-dict: 46,195 records, and eleven copies of it, 508,145 records), each
# program on 2, 5 and 15 cores (taskset), under an Xvfb of the script's own.
#
# For each word the box is emptied (Ctrl+A, BackSpace), then the word is typed a letter at a
# time; every letter is measured, and the word's row gives the last one: the whole word in the
# box. Keys follow one another no faster than --pace ms, so the text cursor's blink (every
# 500 ms after a key) never falls inside a measure.
#
# Usage: bench/windowbench.py [--build DIR] [--sizes 46000,508000] [--cores 2,5,15]
#                             [--words s,inter,understand] [--runs 15] [--programs tarlo,goldendict]
import argparse
import glob
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import goldendictconfig

from Xlib import X, XK, display
from Xlib.ext import damage, xtest

MUELLER = "/usr/share/dictd/mueller7"
COPIES = 11  # 46,195 records eleven times over: the 508,000-record dictionary


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))]


def cpu_ns(pid):
    """The run time of every thread of the process, in nanoseconds (the first field of each
    thread's schedstat: what utime + stime count, at the scheduler's own resolution)."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended between the listing and the read
    return total


def start_xvfb(cpus):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["taskset", "-c", cpus, "Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            sys.exit("windowbench: Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


class Screen:
    """The X connection that presses the keys and hears every drawing on the screen."""

    def __init__(self, name):
        self.display = display.Display(name)
        if not self.display.has_extension("DAMAGE") or not self.display.has_extension("XTEST"):
            sys.exit("windowbench: the X server has no DAMAGE or no XTEST extension")
        self.display.damage_query_version()
        self.root = self.display.screen().root
        # Raw rectangles: an event for every drawing, anywhere on the screen (the root's
        # damage counts its children's).
        self.root.damage_create(damage.DamageReportRawRectangles)
        self.display.sync()
        self.damage_event = self.display.extension_event.DamageNotify

    def keycode(self, name):
        return self.display.keysym_to_keycode(XK.string_to_keysym(name))

    def drain(self):
        while self.display.pending_events():
            self.display.next_event()

    def wait_settled(self, settle_s, limit_s=30.0):
        """Reads drawings until none comes for settle_s; returns the time of the last one
        (monotonic ns), or None when nothing was drawn."""
        last = None
        end = time.monotonic() + limit_s
        while time.monotonic() < end:
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == self.damage_event:
                    last = time.monotonic_ns()
            waited_from = last if last is not None else self.sent
            remaining = settle_s - (time.monotonic_ns() - waited_from) / 1e9
            if remaining <= 0:
                return last
            readable, _, _ = select.select([self.display.fileno()], [], [], remaining)
            if readable:
                # Reading the socket: pending_events() parses what arrived.
                self.display.pending_events()
        return last

    def press(self, code, modifiers=()):
        for m in modifiers:
            xtest.fake_input(self.display, X.KeyPress, m)
        self.display.sync()
        self.drain()
        self.sent = time.monotonic_ns()
        xtest.fake_input(self.display, X.KeyPress, code)
        self.display.flush()

    def release(self, code, modifiers=()):
        xtest.fake_input(self.display, X.KeyRelease, code)
        for m in reversed(modifiers):
            xtest.fake_input(self.display, X.KeyRelease, m)
        self.display.sync()

    def window_named(self, pattern, limit_s):
        out = subprocess.run(["timeout", str(limit_s), "xdotool", "search", "--sync", "--onlyvisible", "--name", pattern],
                             env=dict(os.environ, DISPLAY=self.name), capture_output=True, text=True)
        ids = out.stdout.split()
        return int(ids[0]) if ids else None


def type_word(screen, pid, word, settle_s, pace_s):
    """Empties the box and types the word; one (latency ms, CPU ms) per letter."""
    ctrl = screen.keycode("Control_L")
    steps = [(screen.keycode("a"), (ctrl,)), (screen.keycode("BackSpace"), ())]
    steps += [(screen.keycode(letter), ()) for letter in word]
    measured = []
    for i, (code, modifiers) in enumerate(steps):
        before = cpu_ns(pid)
        screen.press(code, modifiers)
        sent = screen.sent
        screen.release(code, modifiers)
        last = screen.wait_settled(settle_s)
        cpu = (cpu_ns(pid) - before) / 1e6
        if i >= 2:
            measured.append(((last - sent) / 1e6 if last else 0.0, cpu))
        rest = pace_s - (time.monotonic_ns() - sent) / 1e9
        if rest > 0:
            time.sleep(rest)
    return measured


def make_dictionaries(work, tarlodict):
    """Dic.dat of the Müller dictionary and of eleven copies of it, and dictd files of the
    same words for GoldenDict: the copies' index names each definition eleven times."""
    made = {}
    small = f"{work}/tarlo-small"
    os.makedirs(small)
    subprocess.run([tarlodict, "--dictionary-folder", small, "import", MUELLER + ".index"], check=True,
                   stdout=subprocess.DEVNULL)
    big = f"{work}/tarlo-big"
    os.makedirs(big)
    with open(f"{small}/Dic.dat", "rb") as f:
        records = f.read()
    with open(f"{big}/Dic.dat", "wb") as f:
        for _ in range(COPIES):
            f.write(records)
    count = len(records) // 302
    made[count] = small
    made[count * COPIES] = big

    gd_small, gd_big = f"{work}/gd-small", f"{work}/gd-big"
    os.makedirs(gd_small)
    os.makedirs(gd_big)
    for folder in (gd_small, gd_big):
        os.symlink(MUELLER + ".dict.dz", f"{folder}/mueller7.dict.dz")
    os.symlink(MUELLER + ".index", f"{gd_small}/mueller7.index")
    with open(MUELLER + ".index", encoding="utf-8", errors="surrogateescape") as f:
        lines = [line for line in f if not line.startswith("00-database")]
    headers = []
    with open(MUELLER + ".index", encoding="utf-8", errors="surrogateescape") as f:
        headers = [line for line in f if line.startswith("00-database")]
    with open(f"{gd_big}/mueller7.index", "w", encoding="utf-8", errors="surrogateescape") as f:
        f.writelines(headers)
        for _ in range(COPIES):
            f.writelines(lines)
    return made, {count: gd_small, count * COPIES: gd_big}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--window", help="the window's program (default: BUILD/src/app/TarloDictionary)")
    parser.add_argument("--sizes", default="46000,508000", help="which of the two dictionaries, by records")
    parser.add_argument("--cores", default="2,5,15")
    parser.add_argument("--words", default="s,inter,understand")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--settle", type=float, default=100, help="ms without drawing that count as settled")
    parser.add_argument("--pace", type=float, default=300, help="ms from one key press to the next, at least")
    parser.add_argument("--programs", default="tarlo,goldendict")
    args = parser.parse_args()

    # Absolute, as the programs start in the script's own folder.
    tarlodict = os.path.abspath(os.path.join(args.build, "src", "tool", "tarlodict"))
    window = os.path.abspath(args.window or os.path.join(args.build, "src", "app", "TarloDictionary"))
    programs = args.programs.split(",")
    if "goldendict" in programs and not shutil.which("goldendict"):
        sys.exit("windowbench: GoldenDict is missing (bash scripts/setup.sh bench installs it)")
    if not os.path.exists(MUELLER + ".index"):
        sys.exit("windowbench: the Müller dictionary is missing (bash scripts/setup.sh bench installs it)")
    cores_online = os.cpu_count()
    cores = [int(c) for c in args.cores.split(",") if int(c) <= cores_online]
    words = args.words.split(",")
    settle_s, pace_s = args.settle / 1000, args.pace / 1000

    # Ended from outside, it still stops its programs and its X server and removes its files.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("windowbench: ended"))
    work = tempfile.mkdtemp(prefix="windowbench.")
    ours, theirs = make_dictionaries(work, tarlodict)
    wanted_sizes = [int(s) for s in args.sizes.split(",")]
    sizes = sorted(min(ours, key=lambda n: abs(n - w)) for w in wanted_sizes)
    # The X server and this script run on the last core, which the 2- and 5-core runs leave
    # to them.
    xvfb, name = start_xvfb(str(cores_online - 1))
    os.sched_setaffinity(0, {cores_online - 1})
    env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb", HOME=f"{work}/home", XDG_CONFIG_HOME=f"{work}/home/.config",
               XDG_DATA_HOME=f"{work}/home/.local/share", XDG_CACHE_HOME=f"{work}/home/.cache")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("WAYLAND_DISPLAY", None)
    screen = Screen(name)
    screen.name = name
    screen.sent = time.monotonic_ns()

    rows = []
    try:
        for size in sizes:
            for n in cores:
                for program in programs:
                    cpus = f"0-{n - 1}"
                    if program == "tarlo":
                        command = ["taskset", "-c", cpus, window, "--dictionary-folder", ours[size]]
                        title = "^TarloDictionary$"
                    else:
                        home = f"{work}/home"
                        shutil.rmtree(f"{home}/.goldendict", ignore_errors=True)
                        goldendictconfig.write(home, theirs[size])
                        command = ["taskset", "-c", cpus, "goldendict"]
                        title = "GoldenDict"
                    log = open(f"{work}/{program}.log", "a")
                    process = subprocess.Popen(command, env=env, stdout=log, stderr=log, cwd=work)
                    try:
                        win = screen.window_named(title, 120)
                        if win is None:
                            sys.exit(f"windowbench: {program}'s window did not appear (log: {work}/{program}.log)")
                        # Settled from its start (less quiet than the cursor's blink asks
                        # for), then given the focus and one word typed, unmeasured, so the
                        # first measures find the program's caches as later ones do.
                        screen.sent = time.monotonic_ns()
                        screen.wait_settled(0.4, 120)
                        subprocess.run(["xdotool", "windowfocus", "--sync", str(win)], env=env, check=False)
                        type_word(screen, process.pid, words[0], settle_s, pace_s)
                        samples = {w: [] for w in words}
                        for _ in range(args.runs):
                            for w in words:
                                samples[w].append(type_word(screen, process.pid, w, settle_s, pace_s))
                        for w in words:
                            last = [run[-1] for run in samples[w]]
                            latencies = [m for m, _ in last]
                            prefix_p90 = max(percentile([run[i][0] for run in samples[w]], 0.9) for i in range(len(w)))
                            rows.append((size, n, w, program, statistics.median(latencies), percentile(latencies, 0.9),
                                         statistics.mean(c for _, c in last), prefix_p90))
                            print(f"{size} records, {n} cores, {w!r}, {program}: median {rows[-1][4]:.1f} ms, "
                                  f"p90 {rows[-1][5]:.1f} ms, CPU {rows[-1][6]:.2f} ms a key, "
                                  f"worst prefix p90 {prefix_p90:.1f} ms", file=sys.stderr, flush=True)
                    finally:
                        process.terminate()
                        try:
                            process.wait(10)
                        except subprocess.TimeoutExpired:
                            process.kill()
                            process.wait()
                        log.close()
        reads = [(size, cat_cpu(f"{ours[size]}/Dic.dat")) for size in sizes]
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

    print(f"\nKey press (XTEST) to settled window (no X DAMAGE for {args.settle:.0f} ms), {args.runs} runs a word; "
          "CPU is the program's, per key\n")
    print("| records | cores | typed | program | median ms | p90 ms | CPU ms/key | worst prefix p90 ms |")
    print("|---:|---:|---|---|---:|---:|---:|---:|")
    for size, n, w, program, med, p90, cpu, prefix_p90 in rows:
        name = "TarloDictionary" if program == "tarlo" else "GoldenDict"
        print(f"| {size:,} | {n} | {w} | {name} | {med:.1f} | {p90:.1f} | {cpu:.2f} | {prefix_p90:.1f} |")
    print("\n| records | cat's CPU, ms (median of 21) |\n|---:|---:|")
    for size, cpu in reads:
        print(f"| {size:,} | {cpu:.2f} |")


def cat_cpu(path):
    """One read of the file: cat's CPU (user + system, ms), the reference for CPU per key."""
    times = []
    for _ in range(21):
        cat = subprocess.Popen(["cat", path], stdout=subprocess.DEVNULL)
        _, _, usage = os.wait4(cat.pid, 0)
        cat.returncode = 0
        times.append((usage.ru_utime + usage.ru_stime) * 1000)
    return statistics.median(times)


if __name__ == "__main__":
    main()
