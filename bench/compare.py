#!/usr/bin/python3
"""Piq+'s flood fill and PCX load against OpenCV's floodFill and Pillow's
PCX decoder, on the same pictures, measured by turns, with the ratios.

Usage: bench/compare.py [BUILD_DIR] [--rounds N] [--no-idle] [--idle-runs N]

BUILD_DIR (default: build) is a Release build with the benchmarks
(piq-bench) and, for the idle figure, the window front end (piq). The
pictures are the benchmark's own: `piq-bench --write-pictures` writes the
four fill pictures and the dithered PCX, and PIQMENU.PCX comes from the
build. Each round times every work once on each side, Piq+ first (one
piq-bench run of that benchmark, its time per fill or load), then the
anchor in this process, the same work as often as fits in the same time;
the table shows the medians over the rounds. A fill goes back and forth
between two colours on both sides, so every fill is a whole one; OpenCV
fills 4-connected without a mask; Pillow opens and loads the file each time,
as Piq+ opens and reads it.

Needs, and installs nothing: Debian's python3-opencv and python3-pil (for
the system interpreter, /usr/bin/python3), and for the idle figure Xvfb and
xdotool (bench/idle_cpu.sh). Prints a Markdown table (docs/performance.md
keeps the last one); exits 1 when a ratio misses its goal.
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
MIN_TIME = 0.3  # seconds each side spends on a work in a round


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


def anchor_ms(work):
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


def fill_anchor(path, x, y):
    page = numpy.fromfile(path, dtype=numpy.uint8).reshape(256, 256).copy()
    colours = [137, 128]  # the benchmark's kB and kA
    turn = [0]

    def work():
        cv2.floodFill(page, None, (x, y), colours[turn[0]], flags=4)
        turn[0] ^= 1
    return work


def pcx_anchor(path):
    def work():
        with Image.open(path) as im:
            im.load()
    return work


def idle_percent(build, runs):
    """The median of `runs` runs of bench/idle_cpu.sh over 20 s each, and
    the last line it printed."""
    script = os.path.join(HERE, "idle_cpu.sh")
    figures, line = [], ""
    for _ in range(runs):
        run = subprocess.run(["bash", script, build, "20"], capture_output=True, text=True)
        line = (run.stdout.strip().splitlines() or [run.stderr.strip()])[-1]
        try:
            figures.append(float(line.split(": ")[1].split(" %")[0]))
        except (IndexError, ValueError):
            return None, line
    return statistics.median(figures), line


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--no-idle", action="store_true", help="leave out the idle figure of piq")
    ap.add_argument("--idle-runs", type=int, default=3, help="runs of bench/idle_cpu.sh (default 3)")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    bench = os.path.join(build, "piq-bench")
    if not os.access(bench, os.X_OK):
        sys.exit(f"compare.py: {bench} is not built (a build with -DPIQ_BENCH=ON)")

    tmp = tempfile.mkdtemp(prefix="piq-compare-")
    try:
        subprocess.run([bench, "--write-pictures", tmp], check=True)
        works = []  # (what, benchmark, anchor work, anchor name, goal)
        with open(os.path.join(tmp, "pictures.txt")) as f:
            for line in f:
                kind, name, x, y = line.split()
                what = {"WholePage": "flood fill, whole page", "Serpentine": "flood fill, vertical serpentine",
                        "Maze": "flood fill, maze", "Comb": "flood fill, comb"}.get(name, "flood fill, " + name)
                works.append((what, "BM_FloodFill" + name, fill_anchor(os.path.join(tmp, name + ".raw"), int(x), int(y)),
                              f"OpenCV {cv2.__version__} `floodFill`, 4-connected", 3.0))
        dithered = os.path.join(tmp, "DITHER.PCX")
        works.append((f"PCX load, 256 × 512, dithered ({os.path.getsize(dithered) // 1000} KB)", "BM_PcxLoadDithered",
                      pcx_anchor(dithered), f"Pillow {Image.__version__} open + load", 2.0))
        menu = os.path.join(build, "PIQMENU.PCX")
        if os.path.exists(menu):
            works.append((f"PCX load, PIQMENU.PCX ({os.path.getsize(menu) // 1000} KB)", "BM_PcxLoadMenu",
                          pcx_anchor(menu), f"Pillow {Image.__version__} open + load", 2.0))

        piq = {w[1]: [] for w in works}
        anchor = {w[1]: [] for w in works}
        for r in range(args.rounds):
            for what, name, work, _, _ in works:
                piq[name].append(piq_bench_ms(bench, name))
                anchor[name].append(anchor_ms(work))
            print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    missed = 0
    print(f"Median of {args.rounds} rounds, Piq+ and anchor by turns, on {os.cpu_count()} cores "
          f"({os.uname().machine}, {os.uname().release}):\n")
    print("| work | Piq+ | anchor | ratio | goal |")
    print("|---|---|---|---|---|")
    for what, name, _, anchor_name, goal in works:
        p, a = statistics.median(piq[name]), statistics.median(anchor[name])
        ratio = p / a
        ok = ratio <= goal
        missed += not ok
        print(f"| {what} | {p:.3f} ms | {anchor_name}: {a:.3f} ms | {ratio:.2f}× | ≤ {goal:g}×"
              f"{'' if ok else ' (missed)'} |")
    if not args.no_idle:
        percent, line = idle_percent(build, args.idle_runs)
        if percent is None:
            print(f"| `piq` idle in the main loop | not measured: {line} | – | – | ≤ 0.5 % |")
        else:
            ok = percent <= 0.5
            missed += not ok
            state = "mouse captured, strip open" if "mouse captured" in line else "mouse free, strip open"
            print(f"| `piq` idle in the main loop ({state}; median of {args.idle_runs} runs of 20 s) "
                  f"| {percent:.2f} % of a core | sleeping process | – "
                  f"| ≤ 0.5 %{'' if ok else ' (missed)'} |")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
