"""What the Python parts of the end-to-end shell tests share: the colours the
screen shows for DAC entries, reading piq-script's pictures, and a builder
of mouse scripts that tracks the cursor (and one that works the tool strip),
running piq-script on such a script and keeping the pictures.
tests/lib/e2e.sh puts this folder on PYTHONPATH (need_pil)."""
import os
import shutil
import subprocess
import sys

from PIL import Image


def screen_rgb(c6):
    """The 8-bit screen colour of a 6-bit DAC entry (r, g, b)."""
    return tuple((c << 2) | (c >> 4) for c in c6)


def dac_rgb(pal8, i):
    """Entry i of an 8-bit PCX palette as it shows: the loader divides the
    components by 4 on the way into the DAC."""
    return screen_rgb([v >> 2 for v in pal8[3 * i:3 * i + 3]])


def load_rgb(work, name):
    """Pixel access to picture `name`.png in directory `work`."""
    return Image.open(f"{work}/{name}.png").convert("RGB").load()


def run_piq(bin_path, prog, work, path, text, **run_args):
    """Writes the script `text` to `path` and runs piq-script `bin_path` on it
    in `work` with program directory `prog`. The arguments go on to
    subprocess.run; without them the output is captured and the run may take
    120 seconds."""
    with open(path, "w") as f:
        f.write(text)
    run_args.setdefault("timeout", 120)
    if "stdout" not in run_args and "stderr" not in run_args:
        run_args["capture_output"] = True
    env = dict(os.environ, PIQ_PROGRAM_DIR=prog)
    return subprocess.run([bin_path, path], cwd=work, env=env, **run_args)


def run_piq_or_exit(bin_path, prog, work, path, text):
    """run_piq, and a failure and the end of the test when it failed."""
    r = run_piq(bin_path, prog, work, path, text)
    if r.returncode != 0:
        print(f"FAIL: piq-script exited with {r.returncode}: {r.stderr.decode()[:300]}")
        sys.exit(1)


def keep(work, keep_dir):
    """Every file of `work` copied to `keep_dir` (made if need be), if given."""
    if keep_dir:
        os.makedirs(keep_dir, exist_ok=True)
        for f in os.listdir(work):
            shutil.copy(os.path.join(work, f), keep_dir)


class Steps:
    """A piq-script script of mouse steps with absolute targets. The cursor's
    position is tracked as the program clamps it; after home() only its
    column is known, and `top`, the view's top line (16 while the strip is
    up, 0 while it is closed), places the next target."""

    def __init__(self):
        self.lines = ["frames 1", "key enter", "frames 400"]
        self.x, self.y, self.top = 128, 128, 16

    def frames(self, n=2):
        self.lines.append(f"frames {n}")

    def home(self):
        self.lines.append("move -1000 -1000")
        self.frames()
        self.x, self.y = 0, None

    def to(self, x, y, frames=2):
        if self.y is None:  # after home: the top line of the view
            self.lines.append(f"move {x} {y - self.top}")
        else:
            self.lines.append(f"move {x - self.x} {y - self.y}")
        self.x, self.y = x, y
        self.frames(frames)

    def press(self, b="left", frames=2):
        self.lines.append(f"press {b}")
        self.frames(frames)

    def release(self, b="left", frames=2):
        self.lines.append(f"release {b}")
        self.frames(frames)

    def click(self, x, y, b="left"):
        self.to(x, y)
        self.press(b)
        self.release(b, 20)

    def key(self, k):
        self.lines.append(f"key {k}")
        self.frames(3)

    def type(self, text):
        self.lines.append(f"type {text}")
        self.frames(len(text) * 2 + 4)

    def shot(self, name):
        self.lines.append(f"shot {name}.png")

    def text(self):
        return "\n".join(self.lines) + "\n"


class ToolSteps(Steps):
    """Steps that work the tool strip. The cursor's lines are 0..255,
    16..271 while the strip is up."""

    def choose(self, tool):
        """Icon `tool` on the open strip, which then closes."""
        self.top = 16
        self.home()
        self.click(16 * tool + 8, 262)
        self.frames(20)
        self.top, self.y = 0, 255  # the strip is closed: lines 0..255

    def option(self, tool, x, y):
        """A right click on icon `tool` opens its option panel; a click at
        (x, y) there, then a click on the icon chooses it and closes all."""
        self.top = 16
        self.home()
        self.to(16 * tool + 8, 262)
        self.press("right")
        self.release("right", 30)
        self.click(x, y)
        self.click(16 * tool + 8, 262)
        self.frames(30)
        self.top, self.y = 0, 255

    def pick_colour(self, i):
        """Colour i in the colour window at the top left."""
        self.top = 0
        self.home()
        self.click(8, 8 + 8 * i + 3)

    def open_strip(self):
        self.to(200, 200)
        self.click(200, 200, "right")
        self.frames(20)
