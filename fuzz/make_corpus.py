#!/usr/bin/python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/.

Usage: fuzz/make_corpus.py   (with /usr/bin/python3, Pillow and ImageMagick)

pcx/      the PCX samples of the tests (tests/fixtures/pcx_samples.py):
          Pillow files of several widths and heights, ImageMagick files with
          odd widths, and the start of a 24-bit file, which the loader refuses.
screen5/  picture files of 0, 7, 31, 32, 27143, 30375, 32775 and 40000 bytes
          (a BSAVE header and MSX screen-5 video memory), each behind the
          selector byte of piq-fuzz-screen5; the 27143-byte one also as .SR5
          with its 256-byte .PL5, and one in another palette bank.
script/   scripts of the kinds the tests run.
convert/  small pictures of every type piq-convert reads (Pillow; PCX of 8 and
          24 bits), each with the selector byte of piq-fuzz-convert behind it.
The files are kept in the repository; run this again after a change to the
samples or to the input layout of a target.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def msx_vram():
    vram = bytearray(0x10000)
    for y in range(256):
        for x in range(128):
            c = lambda px: ((px * 7 + y * 3) ^ (px >> 2) ^ (y >> 3)) & 15
            vram[128 * y + x] = c(2 * x) << 4 | c(2 * x + 1)
    for i in range(16):
        vram[0x7680 + 2 * i] = (i & 7) << 4 | (7 - (i & 7))
        vram[0x7681 + 2 * i] = (i * 3) & 7
    return bytes(vram)


def screen_file(size):
    header = bytes([0xFE, 0x00, 0x00, 0x9F, 0x76, 0x00, 0x00])
    return (header + msx_vram())[:size]


def write(sub, name, data):
    os.makedirs(os.path.join(OUT, sub), exist_ok=True)
    with open(os.path.join(OUT, sub, name), "wb") as f:
        f.write(data)


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, os.path.join(HERE, "..", "tests", "fixtures", "pcx_samples.py"), tmp],
                       check=True)
        for name in sorted(os.listdir(tmp)):
            if not name.endswith(".PCX"):
                continue
            data = open(os.path.join(tmp, name), "rb").read()
            if name.startswith(("RGB24", "IMRGB24")):
                data = data[:4096]  # the header is what the loader refuses
            write("pcx", name, data)

    for size in (0, 7, 31, 32, 27143, 30375, 32775, 40000):
        write("screen5", "ge5-%05d" % size, bytes([0]) + screen_file(size))
    palettes = bytes((i * 29) % 256 & 0x77 for i in range(256))
    write("screen5", "sr5-27143", bytes([1, 0x00, 0x01]) + palettes + screen_file(27143))
    write("screen5", "ge5-bank176-27175", bytes([3 << 1]) + screen_file(27175))

    # piq-fuzz-convert: the selector is the last byte, the type's index.
    from PIL import Image
    im = Image.new("RGB", (40, 30))
    im.putdata([((x * 37) % 256, (y * 53) % 256, (x * y) % 256) for y in range(30) for x in range(40)])
    with tempfile.TemporaryDirectory() as tmp:
        for index, (ext, picture) in enumerate([("png", im), ("jpg", im), ("bmp", im.convert("P")),
                                                 ("gif", im.convert("P")), ("tga", im), ("pcx", im.convert("P"))]):
            path = os.path.join(tmp, "x." + ext)
            picture.save(path)
            write("convert", "pic." + ext, open(path, "rb").read() + bytes([index]))
        im.save(os.path.join(tmp, "x24.pcx"))  # three planes of 8 bits
        write("convert", "pic24.pcx", open(os.path.join(tmp, "x24.pcx"), "rb").read() + bytes([5]))
        im.convert("P").save(os.path.join(tmp, "p.png"))
        write("convert", "palette.png", open(os.path.join(tmp, "p.png"), "rb").read() + bytes([0]))
    write("convert", "pic.ge5", screen_file(27175) + bytes([6]))
    write("convert", "pic.sr5", screen_file(32775) + bytes([7]))
    write("convert", "six.gpl", b"GIMP Palette\nName: six\n#\n0 0 0\tblack\n255 255 255\twhite\n" + bytes([8]))

    scripts = {
        "run.txt": "frames 1\nkey enter\nframes 400\nshot start.png\npage 0 art.png\nkey escape\nframes 20\n",
        "host.txt": "host mouse off\nhost vga on\nhost vesa off\nhost memory 393216\nhost granularity 4\n"
                    "frames 1\nkey enter\nframes 300\n",
        "input.txt": "# every command\nframes 3\nmove -5 +7\npress left\nrelease right\nkey shift+f1\n"
                     "key ctrl+alt+del\nkey kp_enter\ntype Hi!\nshot out/a.png\npage 15 /tmp/p.png\n",
        "bad.txt": "frames 1\n# fine so far\nfly 3\n",
    }
    for name, text in scripts.items():
        write("script", name, text.encode())


if __name__ == "__main__":
    main()
