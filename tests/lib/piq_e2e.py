"""What the Python parts of the end-to-end shell tests share: the colours the
screen shows for DAC entries, reading piq-script's pictures, and a builder
of mouse scripts that tracks the cursor. tests/lib/e2e.sh puts this folder on
PYTHONPATH (need_pil)."""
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
