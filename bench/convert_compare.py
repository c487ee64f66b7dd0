#!/usr/bin/python3
"""Colour error of piq-convert beside ImageMagick, Pillow and pngquant.

Usage: bench/convert_compare.py BUILD_DIR [--keep DIR] [--only NAME,...]

Two sets of test pictures, each first brought to 256 x 212 by ImageMagick:
ImageMagick's built-in photos and drawings with generated gradients, noise
and pixel art; and scikit-image's photos (astronaut, coffee, chelsea,
rocket, camera, page, horse), with the ladybird of mate-backgrounds where
it is installed. Every tool reduces each to 16 colours of the MSX's 512,
without dithering and with Floyd-Steinberg. Colours chosen freely are put
on the grid afterwards: by rounding each component to the nearest MSX
level, or (ImageMagick) by -remap onto the 512 colours.

Measures (OKLab difference x 100, colours as Piq+ shows the levels):
  mean     the mean difference of each pixel from the picture;
  worst    the mean difference over the worst-served distinct region: the
           picture's pixels are grouped into regions of one colour (16 x 16
           tiles, and within each the pixels nearest each of its two or
           three main colours); each region of at least 64 pixels whose
           colour is far (more than 8) from the rest of its tile's is one;
  blurred  for dithered output: both pictures blurred with a Gaussian of
           sigma 1 pixel in linear light, as the eye sees them from a little
           distance, then the mean difference;
  noise    for dithered output: over the picture's flat areas (pixels whose
           5 x 5 neighbourhood stays within 2 of them), the mean difference
           of each output pixel from the output blurred: 0 for a flat
           colour, more for scattered dots.
For dithered output each peer is taken at its best: its own dithering
(rounded to the grid), or its 16 colours rounded to the grid and dithered
with Pillow's Floyd-Steinberg onto them.

Prints Markdown tables. Needs imagemagick, python3-pil, python3-numpy,
python3-scipy, python3-skimage and pngquant (scripts/packages.sh:
convert_bench_packages; columns of missing tools are left out).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image
from scipy.ndimage import gaussian_filter, maximum_filter

SHOWN = np.array([(l * 9 << 2) | (l * 9 >> 4) for l in range(8)], dtype=np.uint8)


def srgb_to_linear(c):
    c = c / 255.0
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def linear_to_oklab(lin):
    r, g, b = lin[..., 0], lin[..., 1], lin[..., 2]
    l = np.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b)
    m = np.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b)
    s = np.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b)
    return np.stack([0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
                     1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
                     0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s], axis=-1)


def oklab(rgb):
    return linear_to_oklab(srgb_to_linear(rgb.astype(np.float64)))


def blurred_lab(rgb):
    lin = srgb_to_linear(rgb.astype(np.float64))
    return linear_to_oklab(np.stack([gaussian_filter(lin[..., c], 1.0, mode="nearest") for c in range(3)], axis=-1))


def distance(p, q):
    return 100 * np.sqrt(((p - q) ** 2).sum(axis=-1))


def snap(rgb):
    """Each component to the nearest MSX level, as shown."""
    idx = np.abs(rgb[..., None].astype(int) - SHOWN.astype(int)).argmin(axis=-1)
    return SHOWN[idx]


def on_grid(rgb):
    colours = np.unique(rgb.reshape(-1, 3), axis=0)
    return len(colours) <= 16 and (snap(colours) == colours).all()


class Reference:
    def __init__(self, path):
        self.rgb = np.asarray(Image.open(path).convert("RGB"))
        self.lab = oklab(self.rgb)
        self.blur = blurred_lab(self.rgb)
        # Flat: the 5 x 5 neighbourhood stays within 2 of the pixel.
        spread = np.zeros(self.rgb.shape[:2])
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                shifted = np.roll(np.roll(self.lab, dy, axis=0), dx, axis=1)
                spread = np.maximum(spread, distance(self.lab, shifted))
        self.flat = spread <= 2.0
        self.flat[:2, :] = self.flat[-2:, :] = False
        self.flat[:, :2] = self.flat[:, -2:] = False
        self.regions = self._regions()

    def _regions(self):
        """Masks of distinct regions: in each 16 x 16 tile, the pixels
        nearest each of up to three main colours (a small k-means), kept
        when at least 64 pixels and more than 8 from the tile's other
        main colours."""
        regions = []
        h, w = self.rgb.shape[:2]
        for ty in range(0, h - 15, 16):
            for tx in range(0, w - 15, 16):
                lab = self.lab[ty:ty + 16, tx:tx + 16].reshape(-1, 3)
                centres = lab[[0, 127, 255]].copy()
                for _ in range(6):
                    near = distance(lab[:, None, :], centres[None, :, :]).argmin(axis=1)
                    for k in range(3):
                        if (near == k).any():
                            centres[k] = lab[near == k].mean(axis=0)
                for k in range(3):
                    members = near == k
                    others = [j for j in range(3) if j != k and (near == j).sum() >= 16]
                    if members.sum() < 64 or not others:
                        continue
                    if min(distance(centres[k], centres[j]) for j in others) <= 8:
                        continue
                    mask = np.zeros((h, w), dtype=bool)
                    mask[ty:ty + 16, tx:tx + 16] = members.reshape(16, 16)
                    regions.append(mask)
        return regions

    def measure(self, rgb, dithered):
        if rgb is None or not on_grid(rgb):
            return None
        d = distance(self.lab, oklab(rgb))
        out = {"mean": d.mean()}
        out["worst"] = max((d[m].mean() for m in self.regions), default=0.0)
        if dithered:
            out_blur = blurred_lab(rgb)
            out["blurred"] = distance(self.blur, out_blur).mean()
            out["noise"] = distance(oklab(rgb), out_blur)[self.flat].mean() if self.flat.any() else 0.0
        return out


def run(args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


FIT = ["-resize", "256x212^", "-gravity", "center", "-extent", "256x212"]


def make_pictures(d):
    """Both sets, each picture a 256 x 212 PNG."""
    specs = {
        "rose (photo)": ["rose:"] + FIT,
        "wizard (drawing)": ["wizard:"] + FIT,
        "logo (drawing)": ["logo:"] + FIT,
        "granite (texture)": ["granite:"] + FIT,
        "plasma (noise)": ["-seed", "7", "-size", "256x212", "plasma:fractal", "-blur", "0x1"],
        "gradient": ["-size", "256x212", "gradient:#1040c0-#f0d020"],
        "radial gradient": ["-size", "256x212", "radial-gradient:#ff8040-#102060"],
        "pixel art": ["logo:", "-resize", "64x53!", "+dither", "-colors", "24", "-sample", "256x212!"],
    }
    first, second = [], []
    for i, (name, spec) in enumerate(specs.items()):
        path = os.path.join(d, f"p{i}.png")
        run(["convert"] + spec + ["-depth", "8", "-type", "TrueColor", "PNG24:" + path])
        first.append((name, path))
    try:
        from skimage import data as skdata
        for name in ("astronaut", "coffee", "chelsea", "rocket", "camera", "page", "horse"):
            a = getattr(skdata, name)()
            if a.dtype == bool:
                a = np.where(a, 255, 0).astype(np.uint8)
            src = os.path.join(d, f"sk_{name}_src.png")
            Image.fromarray(a).convert("RGB").save(src)
            path = os.path.join(d, f"sk_{name}.png")
            run(["convert", src] + FIT + ["-depth", "8", "-type", "TrueColor", "PNG24:" + path])
            second.append((f"{name} (skimage)", path))
    except ImportError:
        print("(scikit-image missing: its photos are left out)")
    ladybird = "/usr/share/backgrounds/mate/nature/LadyBird.jpg"
    if os.path.exists(ladybird):
        path = os.path.join(d, "ladybird.png")
        run(["convert", ladybird] + FIT + ["-depth", "8", "-type", "TrueColor", "PNG24:" + path])
        second.append(("ladybird (mate-backgrounds)", path))
    grid = Image.new("RGB", (512, 1))
    grid.putdata([(int(SHOWN[i >> 6]), int(SHOWN[(i >> 3) & 7]), int(SHOWN[i & 7])) for i in range(512)])
    grid.save(os.path.join(d, "grid512.png"))
    return first, second


def load(path):
    return np.asarray(Image.open(path).convert("RGB"))


def pillow_dither(src, colours):
    """Floyd-Steinberg with Pillow onto these (at most 16) grid colours."""
    flat = [int(c) for col in colours for c in col]
    pal = Image.new("P", (1, 1))
    pal.putpalette(flat + flat[:3] * (256 - len(colours)))
    return np.asarray(Image.open(src).convert("RGB").quantize(palette=pal, dither=Image.Dither.FLOYDSTEINBERG)
                      .convert("RGB"))


def palette_of(rgb):
    return [tuple(c) for c in np.unique(rgb.reshape(-1, 3), axis=0)]


def tools(build, d, have):
    """name -> function(src, out) giving (undithered, [dithered versions])."""
    conv = os.path.join(build, "piq-convert")
    times = []

    def piq(src, out):
        results = []
        for dither in ("none", "floyd-steinberg"):
            start = time.perf_counter()
            run([conv, src, "-o", out, "--rgb", "--force", "--dither", dither, "-j", "1"])
            times.append(time.perf_counter() - start)
            results.append(load(out))
        return results[0], [results[1]]

    def im(remap):
        def f(src, out):
            results = []
            for dither in ("None", "FloydSteinberg"):
                extra = ["+dither", "-remap", os.path.join(d, "grid512.png")] if remap else []
                run(["convert", src, "-dither", dither, "-colors", "16"] + extra + [out])
                results.append(load(out) if remap else snap(load(out)))
            return results[0], [results[1], pillow_dither(src, palette_of(results[0]))]
        return f

    def pil(method):
        def f(src, out):
            im_ = Image.open(src).convert("RGB")
            q = im_.quantize(16, method=method, dither=Image.Dither.NONE)
            plain = snap(np.asarray(q.convert("RGB")))
            return plain, [pillow_dither(src, palette_of(plain))]
        return f

    def pngquant(src, out):
        results = []
        for extra in (["--nofs"], []):
            run(["pngquant", "--force", "--posterize", "4", "--speed", "1"] + extra + ["-o", out, "16", src])
            results.append(snap(load(out)))
        return results[0], [results[1], pillow_dither(src, palette_of(results[0]))]

    t = {"piq-convert": piq}
    if have("convert"):
        t["ImageMagick, rounded"] = im(False)
        t["ImageMagick, -remap 512"] = im(True)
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


def cell(v, best, lower_wins=True):
    if v is None:
        return "-"
    text = f"{v:.2f}"
    return f"**{text}**" if abs(v - best) < 1e-9 else text


def report(title, pictures, table, d, only):
    names = list(table)
    rows = []
    for label, src in pictures:
        if only and not any(o in label for o in only):
            continue
        ref = Reference(src)
        plain, dithered = {}, {}
        for n in names:
            out = os.path.join(d, f"{os.path.basename(src)}.{names.index(n)}.png")
            p, ds = table[n](src, out)
            plain[n] = ref.measure(p, False)
            scored = [m for m in (ref.measure(x, True) for x in ds) if m is not None]
            dithered[n] = min(scored, key=lambda m: m["blurred"]) if scored else None
        rows.append((label, plain, dithered))

    def table_of(heading, key, source, note):
        print(f"\n#### {title}: {heading}\n")
        print("| Picture | " + " | ".join(names) + " |")
        print("|---|" + "---|" * len(names))
        wins = 0
        for label, plain, dithered in rows:
            values = [(source(plain, dithered)[n] or {}).get(key) for n in names]
            present = [v for v in values if v is not None]
            best = min(present) if present else None
            others = [v for v in values[1:] if v is not None]
            wins += values[0] is not None and (not others or values[0] < min(others))
            print(f"| {label} | " + " | ".join(cell(v, best) for v in values) + " |")
        print(f"\npiq-convert lowest on {wins} of {len(rows)} pictures{note}.")

    table_of("no dithering, mean", "mean", lambda p, q: p, "")
    table_of("no dithering, worst-served region", "worst", lambda p, q: p, "")
    table_of("Floyd-Steinberg, blurred (each peer at its best)", "blurred", lambda p, q: q, "")
    table_of("Floyd-Steinberg, noise on flat areas (of the peers' best blurred)", "noise", lambda p, q: q, "")
    table_of("Floyd-Steinberg, mean per pixel (of the peers' best blurred)", "mean", lambda p, q: q, "")
    return rows


def red_pixels(src, out_rgb):
    """Mean difference of the strongly red pixels (OKLab a > 0.12, b > 0)."""
    ref = oklab(load(src))
    mask = (ref[..., 1] > 0.12) & (ref[..., 2] > 0)
    if not mask.any():
        return None, 0
    return distance(ref, oklab(out_rgb))[mask].mean(), int(mask.sum())


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    only = sys.argv[sys.argv.index("--only") + 1].split(",") if "--only" in sys.argv else None
    have = lambda tool: shutil.which(tool) is not None
    if not have("convert"):
        sys.exit("needs ImageMagick's convert for the test pictures")
    d = tempfile.mkdtemp(prefix="piq-convert-bench.")
    try:
        first, second = make_pictures(d)
        table, times = tools(build, d, have)
        report("ImageMagick's and generated pictures", first, table, d, only)
        report("scikit-image's photos and the ladybird", second, table, d, only)
        for label, src in second:
            if label.startswith("ladybird"):
                out = os.path.join(d, "ladybird.piq.png")
                plain, _ = table["piq-convert"](src, out)
                err, count = red_pixels(src, plain)
                print(f"\nladybird: its {count} red pixels come out {err:.2f} away (mean, no dithering).")
        if times:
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
