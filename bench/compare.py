#!/usr/bin/python3
"""Piq+'s heaviest work against native libraries doing the same (the peer)
and against a plain native routine on the same data (the floor), measured
by turns, each figure a ratio with its spread.

Usage: bench/compare.py [BUILD_DIR] [--rounds N] [--only TEXT] [--no-idle]
                        [--idle-runs N] [--idle-seconds S]

BUILD_DIR (default: build) is a Release build with the benchmarks
(piq-bench), piq-script, piq-convert and, for the idle figure, the window
front end (piq). The pictures are the benchmark's own: `piq-bench
--write-pictures` writes the four fill pictures, the dithered PCX and the
file window's two, and PIQMENU.PCX comes from the build.

Each round times every work once on each side, the sides taking turns: in
odd rounds Piq+ goes first, in even rounds last, so neither always meets
the warmer or the colder machine. A piq-bench side is one run of that
benchmark (its time per iteration); a Python side runs the work as often as
fits in the same time; a program side (piq-script, piq-convert and their
peers) is one process, timed from start to end, with its peak memory. The
table gives, per work, the medians of each side and the ratios of the
rounds as min–median–max. A fill goes back and forth between two colours on
every side; OpenCV fills 4-connected without a mask; Pillow opens and loads
the file each time, as Piq+ opens and reads it.

Needs, and installs nothing: Debian's python3-opencv and python3-pil (for
the system interpreter, /usr/bin/python3), ImageMagick's `convert` for the
large JPEG, GNU time (/usr/bin/time) for the peak memory of a program, and
for the idle figure Xvfb and xdotool (bench/idle_cpu.sh): the bench_packages
of scripts/packages.sh.
Prints a Markdown table (docs/performance.md keeps the last one); exits 1
when a median misses its goal.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

try:
    import cv2
    import numpy
    from PIL import Image
except ImportError as e:
    sys.exit(f"compare.py: {e.name} is missing: it needs the Debian packages python3-opencv and "
             f"python3-pil, for /usr/bin/python3")

HERE = os.path.dirname(os.path.abspath(__file__))
MIN_TIME = 0.3  # seconds each timed side spends on a work in a round


def piq_bench_ms(bench, name):
    """One piq-bench run of benchmark `name`: its time per iteration in ms."""
    out = subprocess.run([bench, f"--benchmark_filter=^{name}$", "--benchmark_format=json",
                          f"--benchmark_min_time={MIN_TIME}"],
                         check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b["name"] == name]
    if not runs or runs[0].get("error_occurred"):
        sys.exit(f"compare.py: {name} did not run: {runs[0].get('error_message') if runs else 'not found'}")
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[runs[0]["time_unit"]]
    return runs[0]["real_time"] * scale


def python_ms(work):
    """Runs `work` for about MIN_TIME seconds: ms per call."""
    work()
    n, start = 0, time.perf_counter()
    while True:
        for _ in range(10):
            work()
        n += 10
        spent = time.perf_counter() - start
        if spent >= MIN_TIME:
            return spent / n * 1e3


def process_ms(args, cwd=None, env=None, memory=None, codes=(0,)):
    """One run of a program that ends with one of the exit `codes`: wall
    time in ms (the peak resident set in MB is appended to `memory` when
    given)."""
    # The peak comes from GNU time, whose child starts small: a child of
    # this interpreter would count the interpreter's own pages, which the
    # fork copies, in its peak.
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        code = subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name] + args, cwd=cwd, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        spent = (time.perf_counter() - start) * 1e3
        if code not in codes:
            sys.exit(f"compare.py: {' '.join(args)} failed ({code})")
        if memory is not None:
            memory.append(int(peak.read().split()[-1]) / 1024)
    return spent


class Side:
    """One side of a work: `run()` gives ms; `memory` collects MB for program sides."""

    def __init__(self, label, run, memory=None):
        self.label, self.run, self.memory = label, run, memory
        self.times = []


def bench_side(bench, name, label):
    return Side(label, lambda: piq_bench_ms(bench, name))


def python_side(work, label):
    return Side(label, lambda: python_ms(work))


def program_side(args, label, cwd=None, env=None, codes=(0,)):
    memory = []
    return Side(label, lambda: process_ms(args, cwd, env, memory, codes), memory)


class Work:
    """Piq+'s side, the peer's and the floor's (either may be None), and the
    goal: at most `goal` times the peer (ratio), or `goal_ms` milliseconds,
    or `goal_mb` megabytes of peak memory."""

    def __init__(self, what, piq, peer=None, floor=None, goal=None, goal_ms=None, goal_mb=None):
        self.what, self.piq, self.peer, self.floor = what, piq, peer, floor
        self.goal, self.goal_ms, self.goal_mb = goal, goal_ms, goal_mb

    def sides(self):
        return [s for s in (self.piq, self.peer, self.floor) if s is not None]


def fill_work(path, x, y):
    page = numpy.fromfile(path, dtype=numpy.uint8).reshape(256, 256).copy()
    colours = [137, 128]  # the benchmark's kB and kA
    turn = [0]

    def work():
        cv2.floodFill(page, None, (x, y), colours[turn[0]], flags=4)
        turn[0] ^= 1
    return work


def pcx_work(path, quantise=False):
    def work():
        with Image.open(path) as im:
            im.load()
            if quantise:
                im.convert("RGB").quantize(16)
    return work


def spread(values, digits=2):
    return "–".join(f"{v:.{digits}f}" for v in (min(values), statistics.median(values), max(values)))


def idle_percent(build, runs, seconds):
    """The figures of `runs` runs of bench/idle_cpu.sh over `seconds` each,
    and the last line it printed."""
    script = os.path.join(HERE, "idle_cpu.sh")
    figures, line = [], ""
    for _ in range(runs):
        run = subprocess.run(["bash", script, build, str(seconds)], capture_output=True, text=True)
        line = (run.stdout.strip().splitlines() or [run.stderr.strip()])[-1]
        try:
            figures.append(float(line.split(": ")[1].split(" %")[0]))
        except (IndexError, ValueError):
            return None, line
    return figures, line


def make_works(build, tmp):
    bench = os.path.join(build, "piq-bench")
    opencv = f"OpenCV {cv2.__version__} `floodFill`, 4-connected"
    pillow = f"Pillow {Image.__version__}"
    works = []
    subprocess.run([bench, "--write-pictures", tmp], check=True)
    names = {"WholePage": "whole page", "Serpentine": "vertical serpentine", "Maze": "maze", "Comb": "comb"}
    with open(os.path.join(tmp, "pictures.txt")) as f:
        for line in f:
            _, name, x, y = line.split()
            raw = os.path.join(tmp, name + ".raw")
            works.append(Work(f"flood fill, {names.get(name, name)}", bench_side(bench, "BM_FloodFill" + name, "Piq+"),
                              python_side(fill_work(raw, int(x), int(y)), opencv),
                              bench_side(bench, "BM_NativeSpanFill" + name, "native span fill"), goal=3.0))
            works.append(Work(f"flood fill by mouse, {names.get(name, name)} (the fill and the step it records)",
                              bench_side(bench, "BM_FloodFillTool" + name, "Piq+"),
                              python_side(fill_work(raw, int(x), int(y)), opencv),
                              bench_side(bench, "BM_NativeSpanFill" + name, "native span fill"), goal=1.0))
    dithered = os.path.join(tmp, "DITHER.PCX")
    works.append(Work(f"PCX load at start-up, 256 × 512, dithered ({os.path.getsize(dithered) // 1000} KB)",
                      bench_side(bench, "BM_PcxLoadDithered", "Piq+"),
                      python_side(pcx_work(dithered), f"{pillow} open + load"),
                      bench_side(bench, "BM_NativePcxDecodeDithered", "native decode"), goal=2.0))
    menu = os.path.join(build, "PIQMENU.PCX")
    if os.path.exists(menu):
        works.append(Work(f"PCX load at start-up, PIQMENU.PCX ({os.path.getsize(menu) // 1000} KB)",
                          bench_side(bench, "BM_PcxLoadMenu", "Piq+"),
                          python_side(pcx_work(menu), f"{pillow} open + load"),
                          bench_side(bench, "BM_NativePcxDecodeMenu", "native decode"), goal=2.0))
    for colours, goal in ((16, 1.5), (256, 1.0)):
        path = os.path.join(tmp, f"C{colours}.PCX")
        peer = (python_side(pcx_work(path), f"{pillow} open + load") if colours == 16 else
                python_side(pcx_work(path, True), f"{pillow} open + load + quantize(16)"))
        works.append(Work(f"file window, 256 × 256 PCX of {colours} colours, error-diffused",
                          bench_side(bench, f"BM_FileWindowPcx{colours}", "Piq+"), peer,
                          bench_side(bench, f"BM_NativePcxDecodeC{colours}", "native decode"), goal=goal))
    copy = numpy.zeros(65536, dtype=numpy.uint8)
    page = numpy.ones(65536, dtype=numpy.uint8)
    numpy_copy = python_side(lambda: numpy.copyto(copy, page), "NumPy copy of 64 KB")
    works.append(Work("undo or redo of a whole-page step", bench_side(bench, "BM_UndoWholePageStep", "Piq+"),
                      numpy_copy, bench_side(bench, "BM_NativePageCopy", "memcpy of 64 KB"), goal_ms=0.1))
    works.append(Work("recording a whole-page step", bench_side(bench, "BM_RecordWholePageStep", "Piq+"),
                      python_side(lambda: numpy.copyto(copy, page), "NumPy copy of 64 KB"),
                      bench_side(bench, "BM_NativePageCopy", "memcpy of 64 KB"), goal_ms=0.1))

    # Start-up to the editor (the title, Enter, the strip open) against a
    # start of the same program that ends at once (its usage message).
    script = os.path.join(tmp, "startup.txt")
    with open(script, "w") as f:
        f.write("frames 1\nkey enter\nframes 400\n")
    piq_script = os.path.join(build, "piq-script")
    env = dict(os.environ, PIQ_PROGRAM_DIR=build)
    works.append(Work("start-up to the editor (piq-script: title, Enter, the strip)",
                      program_side([piq_script, script], "Piq+", tmp, env), None,
                      program_side([piq_script], "bare start of piq-script (its usage message)", tmp, env,
                                   codes=(2,)), goal=None))

    # A 4000 x 3000 photograph-like JPEG to 256 x 212 with 16 colours.
    jpeg = os.path.join(tmp, "big.jpg")
    if shutil.which("convert"):
        subprocess.run(["convert", "-size", "4000x3000", "-seed", "28", "plasma:fractal", "-quality", "90", jpeg],
                       check=True)
        out = os.path.join(tmp, "big.ge5")
        pil = ("from PIL import Image; im = Image.open(%r); im.draft('RGB', (512, 424)); "
               "im = im.convert('RGB'); im.thumbnail((256, 212), Image.LANCZOS); im.quantize(16)" % jpeg)
        works.append(Work(f"piq-convert, 4000 × 3000 JPEG ({os.path.getsize(jpeg) // 1000} KB) to screen 5",
                          program_side([os.path.join(build, "piq-convert"), jpeg, "-o", out, "--force"], "Piq+"),
                          program_side(["/usr/bin/python3", "-c", pil],
                                       f"{pillow} (draft, thumbnail, quantize(16)) in python3"),
                          None, goal_ms=100, goal_mb=40))
    return works


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--only", help="only the works whose description holds this text")
    ap.add_argument("--no-idle", action="store_true", help="leave out the idle figure of piq")
    ap.add_argument("--idle-runs", type=int, default=3, help="runs of bench/idle_cpu.sh (default 3)")
    ap.add_argument("--idle-seconds", type=int, default=30, help="seconds of each idle run (default 30)")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    bench = os.path.join(build, "piq-bench")
    if not os.access(bench, os.X_OK):
        sys.exit(f"compare.py: {bench} is not built (a build with -DPIQ_BENCH=ON)")

    tmp = tempfile.mkdtemp(prefix="piq-compare-")
    try:
        works = [w for w in make_works(build, tmp) if not args.only or args.only in w.what]
        for r in range(args.rounds):
            for w in works:
                sides = w.sides()
                for side in (sides if r % 2 == 0 else reversed(sides)):
                    side.times.append(side.run())
            print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    missed = 0
    print(f"{args.rounds} rounds, the sides by turns (Piq+ first in odd rounds, last in even ones), "
          f"on {os.cpu_count()} cores ({os.uname().machine}, {os.uname().release}); "
          f"times are medians, ratios min–median–max over the rounds:\n")
    print("| work | Piq+ | peer | Piq+ / peer | floor | Piq+ / floor | goal |")
    print("|---|---|---|---|---|---|---|")
    for w in works:
        p = statistics.median(w.piq.times)
        cells = [w.what, f"{p:.3f} ms"]
        if w.piq.memory:
            cells[1] += f", {statistics.median(w.piq.memory):.0f} MB"
        ratios = {}
        for key, side in (("peer", w.peer), ("floor", w.floor)):
            if side is None:
                cells += ["–", "–"]
                continue
            text = f"{side.label}: {statistics.median(side.times):.3f} ms"
            if side.memory:
                text += f", {statistics.median(side.memory):.0f} MB"
            ratios[key] = [a / b for a, b in zip(w.piq.times, side.times)]
            cells += [text, spread(ratios[key]) + "×"]
        goals, ok = [], True
        if w.goal is not None:
            goals.append(f"≤ {w.goal:g}× the peer")
            ok = ok and statistics.median(ratios["peer"]) <= w.goal
        if w.goal_ms is not None:
            goals.append(f"≤ {w.goal_ms:g} ms")
            ok = ok and p <= w.goal_ms
        if w.goal_mb is not None:
            goals.append(f"≤ {w.goal_mb:g} MB")
            ok = ok and statistics.median(w.piq.memory) <= w.goal_mb
        if w.what.startswith("start-up"):
            goals.append("≤ 2× the floor")
            ok = statistics.median(ratios["floor"]) <= 2.0
        missed += not ok
        cells.append(", ".join(goals) + ("" if ok else " (missed)"))
        print("| " + " | ".join(cells) + " |")
    if not args.no_idle and not args.only:
        figures, line = idle_percent(build, args.idle_runs, args.idle_seconds)
        if figures is None:
            print(f"| `piq` idle in the main loop | not measured: {line} | – | – | – | – | ≤ 0.5 % |")
        else:
            ok = statistics.median(figures) <= 0.5
            missed += not ok
            state = "mouse captured, strip open" if "mouse captured" in line else "mouse free, strip open"
            print(f"| `piq` idle in the main loop ({state}; {args.idle_runs} runs of {args.idle_seconds} s, "
                  f"its own CPU clock) | {spread(figures)} % of a core | – | – | – | – "
                  f"| ≤ 0.5 %{'' if ok else ' (missed)'} |")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
