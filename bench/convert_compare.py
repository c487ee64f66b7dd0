#!/usr/bin/python3
"""Colour error of piq-convert beside ImageMagick, Pillow and pngquant.

Usage: bench/convert_compare.py BUILD_DIR [--keep DIR]

A fixed set of test pictures (ImageMagick's built-in photos and drawings,
generated gradients, noise and pixel art), each first brought to 256 x 212,
is reduced to 16 colours of the MSX's 512 by every tool, without dithering
and with Floyd-Steinberg. Tools that choose colours freely have their
colours put on the grid afterwards: by rounding each component to the
nearest MSX level, or (ImageMagick) by -remap onto the 512 colours. The
error is the mean OKLab difference (x 100) of each pixel from the picture
it was made from, as Piq+ shows the levels. Prints a Markdown table and
piq-convert's slowest run. Needs imagemagick, python3-pil and pngquant
(columns of missing tools are left out).
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

SHOWN = [(l * 9 << 2) | (l * 9 >> 4) for l in range(8)]


def srgb_to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


LIN = [srgb_to_linear(i) for i in range(256)]


def oklab(rgb):
    r, g, b = LIN[rgb[0]], LIN[rgb[1]], LIN[rgb[2]]
    l = (0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b) ** (1 / 3)
    m = (0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b) ** (1 / 3)
    s = (0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b) ** (1 / 3)
    return (0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)


def nearest_level(v):
    return min(range(8), key=lambda l: abs(SHOWN[l] - v))


def snap(rgb):
    """Each component to the nearest MSX level, as shown."""
    return tuple(SHOWN[nearest_level(c)] for c in rgb)


class Reference:
    def __init__(self, path):
        self.pixels = list(Image.open(path).convert("RGB").getdata())
        cache = {}
        self.lab = [cache.setdefault(p, oklab(p)) if p not in cache else cache[p] for p in self.pixels]

    def error(self, pixels, check_grid=True):
        """Mean difference x 100; None when the result is no screen-5 picture
        (more than 16 colours, or colours off the grid)."""
        colours = set(pixels)
        if len(colours) > 16 or (check_grid and any(snap(c) != c for c in colours)):
            return None
        lab = {c: oklab(c) for c in colours}
        total = 0.0
        for p, q in zip(self.lab, pixels):
            r = lab[q]
            total += math.sqrt((p[0] - r[0]) ** 2 + (p[1] - r[1]) ** 2 + (p[2] - r[2]) ** 2)
        return 100 * total / len(pixels)


def run(args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def make_pictures(d):
    """The test set, each 256 x 212 PNG. Photos and drawings come with
    ImageMagick; the rest is generated with a fixed seed."""
    fit = ["-resize", "256x212^", "-gravity", "center", "-extent", "256x212"]
    specs = {
        "rose (photo)": ["rose:"] + fit,
        "wizard (drawing)": ["wizard:"] + fit,
        "logo (drawing)": ["logo:"] + fit,
        "granite (texture)": ["granite:"] + fit,
        "plasma (noise)": ["-seed", "7", "-size", "256x212", "plasma:fractal", "-blur", "0x1"],
        "gradient": ["-size", "256x212", "gradient:#1040c0-#f0d020"],
        "radial gradient": ["-size", "256x212", "radial-gradient:#ff8040-#102060"],
        "pixel art": ["logo:", "-resize", "64x53!", "+dither", "-colors", "24", "-sample", "256x212!"],
    }
    names = []
    for i, (name, spec) in enumerate(specs.items()):
        path = os.path.join(d, f"p{i}.png")
        run(["convert"] + spec + ["-depth", "8", "-type", "TrueColor", "PNG24:" + path])
        names.append((name, path))
    grid = Image.new("RGB", (512, 1))
    grid.putdata([(SHOWN[i >> 6], SHOWN[(i >> 3) & 7], SHOWN[i & 7]) for i in range(512)])
    grid.save(os.path.join(d, "grid512.png"))
    return names


def pixels(path):
    return list(Image.open(path).convert("RGB").getdata())


def tools(build, d, have):
    """name -> function(src, dither, out) giving the result's pixels."""
    conv = os.path.join(build, "piq-convert")
    times = []

    def piq(src, dither, out):
        start = time.perf_counter()
        run([conv, src, "-o", out, "--rgb", "--force", "--dither", "floyd-steinberg" if dither else "none"])
        times.append(time.perf_counter() - start)
        return pixels(out)

    def im_round(src, dither, out):
        run(["convert", src, "-dither", "FloydSteinberg" if dither else "None", "-colors", "16", out])
        return [snap(p) for p in pixels(out)]

    def im_remap(src, dither, out):
        run(["convert", src, "-dither", "FloydSteinberg" if dither else "None", "-colors", "16",
             "+dither", "-remap", os.path.join(d, "grid512.png"), out])
        return pixels(out)

    def pil(method):
        # Pillow dithers only onto a palette it is given: the 16 colours it
        # chose, rounded to the grid, are that palette.
        def f(src, dither, out):
            im = Image.open(src).convert("RGB")
            q = im.quantize(16, method=method, dither=Image.Dither.NONE)
            pal = q.getpalette()[:48]
            snapped = [c for i in range(16) for c in snap(pal[3 * i:3 * i + 3])]
            if not dither:
                q.putpalette(snapped)
                return list(q.convert("RGB").getdata())
            p = Image.new("P", (1, 1))
            p.putpalette(snapped + snapped[:3] * 240)
            return list(im.quantize(palette=p, dither=Image.Dither.FLOYDSTEINBERG).convert("RGB").getdata())
        return f

    def pngquant(src, dither, out):
        run(["pngquant", "--force", "--posterize", "4", "--speed", "1"] + ([] if dither else ["--nofs"]) +
            ["-o", out, "16", src])
        return [snap(p) for p in pixels(out)]

    t = {"piq-convert": piq}
    if have("convert"):
        t["ImageMagick -colors 16, rounded"] = im_round
        t["ImageMagick -colors 16, -remap 512"] = im_remap
    t["Pillow median cut"] = pil(Image.Quantize.MEDIANCUT)
    t["Pillow max coverage"] = pil(Image.Quantize.MAXCOVERAGE)
    t["Pillow octree"] = pil(Image.Quantize.FASTOCTREE)
    try:
        Image.new("RGB", (2, 2)).quantize(2, method=Image.Quantize.LIBIMAGEQUANT)
        t["Pillow libimagequant"] = pil(Image.Quantize.LIBIMAGEQUANT)
    except Exception:
        pass
    if have("pngquant"):
        t["pngquant --posterize 4, rounded"] = pngquant
    return t, times


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    have = lambda tool: shutil.which(tool) is not None
    if not have("convert"):
        sys.exit("needs ImageMagick's convert for the test pictures")
    d = tempfile.mkdtemp(prefix="piq-convert-bench.")
    try:
        pictures = make_pictures(d)
        table, times = tools(build, d, have)
        for dither in (False, True):
            print(f"\n### {'Floyd-Steinberg' if dither else 'No'} dithering\n")
            names = list(table)
            print("| Picture | " + " | ".join(names) + " |")
            print("|---|" + "---|" * len(names))
            wins = 0
            for label, src in pictures:
                ref = Reference(src)
                row = []
                for n in names:
                    out = os.path.join(d, f"{os.path.basename(src)}.{names.index(n)}.{int(dither)}.png")
                    row.append(ref.error(table[n](src, dither, out)))
                best_other = min((e for e in row[1:] if e is not None), default=None)
                wins += best_other is None or row[0] < best_other
                cells = ["-" if e is None else (f"**{e:.2f}**" if e == min(x for x in row if x is not None)
                                                else f"{e:.2f}") for e in row]
                print(f"| {label} | " + " | ".join(cells) + " |")
            print(f"\npiq-convert lowest on {wins} of {len(pictures)} pictures.")
        print(f"\npiq-convert: slowest run {1000 * max(times):.0f} ms, mean {1000 * sum(times) / len(times):.0f} ms "
              f"per 256 x 212 picture (the whole process: read, choose, dither, write).")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for f in os.listdir(d):
                shutil.copy(os.path.join(d, f), keep)
    finally:
        shutil.rmtree(d)


if __name__ == "__main__":
    main()
