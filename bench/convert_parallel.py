#!/usr/bin/python3
"""piq-convert -j: a batch of pictures converted one at a time and several at once.

Usage: bench/convert_parallel.py BUILD_DIR [--pictures N] [--rounds R] [--jobs J]

Makes N pictures (default 100; 640 x 480 photos-like noise from ImageMagick's
plasma, half PNG and half JPEG), then converts the whole batch with
Floyd-Steinberg into a directory R times (default 3) with -j 1 and with
-j J (default: the machine's cores), the two taken by turns so that a
change in the machine's load falls on both. Prints each run, the median of
each and the speed-up with its spread (the smallest and largest ratio of a
round's pair), and whether the outputs of the two are the same bytes.
Needs imagemagick.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def arg(name, default):
    return int(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    conv = os.path.join(os.path.abspath(sys.argv[1]), "piq-convert")
    count, rounds, jobs = arg("--pictures", 100), arg("--rounds", 3), arg("--jobs", os.cpu_count())
    d = tempfile.mkdtemp(prefix="piq-convert-jobs.")
    try:
        inputs = []
        for i in range(count):
            path = os.path.join(d, f"pic{i:03d}.{'png' if i % 2 else 'jpg'}")
            subprocess.run(["convert", "-seed", str(i + 1), "-size", "640x480", "plasma:fractal", "-blur", "0x1", path],
                           check=True)
            inputs.append(path)
        times = {1: [], jobs: []}
        for r in range(rounds):
            for j in (1, jobs) if r % 2 == 0 else (jobs, 1):
                out = os.path.join(d, f"out{j}")
                shutil.rmtree(out, ignore_errors=True)
                os.mkdir(out)
                start = time.perf_counter()
                subprocess.run([conv, *inputs, "-o", out, "--dither", "floyd-steinberg", "-j", str(j)], check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                times[j].append(time.perf_counter() - start)
                print(f"round {r + 1}: -j {j}: {times[j][-1]:.2f} s")
        same = all(open(os.path.join(d, "out1", n), "rb").read() == open(os.path.join(d, f"out{jobs}", n), "rb").read()
                   for n in os.listdir(os.path.join(d, "out1")))
        ratios = [a / b for a, b in zip(times[1], times[jobs])]
        print(f"\n{count} pictures: -j 1 median {statistics.median(times[1]):.2f} s, -j {jobs} median "
              f"{statistics.median(times[jobs]):.2f} s; speed-up {statistics.median(ratios):.1f} "
              f"(rounds {min(ratios):.1f} to {max(ratios):.1f}) on {os.cpu_count()} cores; "
              f"outputs {'the same' if same else 'DIFFERENT'}")
    finally:
        shutil.rmtree(d)


if __name__ == "__main__":
    main()
