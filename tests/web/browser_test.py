"""The web page in headless Chromium, driven through chromium-driver with
real input events (the DevTools input of the browser: pointer lock, trusted
clicks and keys). Session one draws a line and a box and saves them as
WEB1.GE5 through the file window; the page is reloaded, and session two
loads WEB1.GE5 again. The same steps run through piq-script; the canvas at
each shot must equal piq-script's picture pixel for pixel (scale 1). Then:
the saved file downloads byte for byte as piq-script wrote it, a file
uploaded from the disk lands in the current directory, and the browser
ending the pointer lock hands the program its Escape.

The page itself (index.html, index.js, index.wasm) must be under 2 MB.

Args: PAGE_DIR PIQ_SCRIPT PROGRAM_DIR TMP. Exit 77 when Chromium cannot start."""
import base64
import functools
import http.server
import io
import os
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image, ImageChops
from piq_e2e import Steps

PAGE, BIN, PROG, TMP = sys.argv[1:5]
WORK = os.path.join(TMP, "work")
SKIP = 77
RATE = 64.5  # frames a second of the program's mode, for time-outs only


class Script(Steps):
    """The file window steps of e2e_files.sh: the cursor's lines are 16..271
    while the strip is up, 0..255 while it is closed."""

    def strip_closed(self):
        self.top, self.y = 0, None
        self.home()

    def choose(self, tool):
        self.top = 16
        self.home()
        self.click(16 * tool + 8, 262)
        self.frames(20)
        self.strip_closed()

    def pick_colour(self, i):
        self.click(8, 8 + 8 * i + 3)

    def open_strip(self):
        self.click(200, 200, "right")
        self.frames(20)
        self.top = 16
        self.home()

    def file_window(self, name, button):
        self.choose(14)
        self.key("enter")
        self.type(name)
        self.key("enter")
        self.click(*{"load": (145, 163), "save": (145, 173)}[button])
        self.frames(30)
        self.top = 16
        self.home()

    def settle(self):
        self.to(240, 200, 4)


def session_one():
    s = Script()
    s.click(128, 128)  # closes the strip that start-up opened
    s.strip_closed()
    s.open_strip()
    s.choose(1)  # lines
    s.pick_colour(9)
    s.to(40, 70); s.press(); s.release()
    s.to(110, 100); s.press(); s.release()
    # The right button ends the chain of lines, and the main loop takes the
    # same press as its own right click, which opens the strip. Held for
    # many frames, so that the page's real time cannot change the outcome.
    s.to(80, 180); s.press("right", 30); s.release("right", 30)
    s.top = 16
    s.home()
    s.choose(2)  # boxes, filled
    s.pick_colour(12)
    s.to(150, 40); s.press(); s.release()
    s.to(210, 110); s.press(); s.release()
    s.open_strip()
    s.file_window("web1", "save")
    s.settle()
    s.shot("saved")
    return s


def session_two():
    s = Script()
    s.file_window("web1", "load")
    s.settle()
    s.shot("loaded")
    return s


fails = []


def check(cond, msg):
    if not cond:
        fails.append(msg)
    return cond


def finish():
    for f in fails:
        print("FAIL:", f)
    if fails:
        sys.exit(1)
    print("the web page matched piq-script at every shot")
    sys.exit(0)


# --- The page's size ------------------------------------------------------
size = sum(os.path.getsize(os.path.join(PAGE, n)) for n in os.listdir(PAGE)
           if n.startswith("index.") and os.path.isfile(os.path.join(PAGE, n)))
check(size < 2_000_000, f"the page (index.*) is {size} bytes, not under 2 MB")

# --- The expected pictures ----------------------------------------------
one, two = session_one(), session_two()
two_escape = Script()
two_escape.lines = list(two.lines) + ["key escape", "frames 30", "shot escape.png"]
env = dict(os.environ, PIQ_PROGRAM_DIR=PROG)
for name, s in (("one", one), ("two", two_escape)):
    path = os.path.join(TMP, name + ".txt")
    with open(path, "w") as f:
        f.write(s.text())
    r = subprocess.run([BIN, path], cwd=WORK, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=300)
    if not check(r.returncode == 0, f"piq-script on session {name}: status {r.returncode} "
                                    f"{r.stderr.decode(errors='replace')}"):
        finish()
ge5_path = os.path.join(WORK, "WEB1.GE5")
if not check(os.path.exists(ge5_path), "piq-script saved no WEB1.GE5"):
    finish()
expected_ge5 = open(ge5_path, "rb").read()

# --- The page on a server of its own -------------------------------------
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


handler = functools.partial(Quiet, directory=PAGE)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
URL = f"http://127.0.0.1:{server.server_address[1]}/?scale=1"

# --- Chromium -------------------------------------------------------------
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError as e:
    print(f"SKIP: Selenium cannot be loaded ({e}); the browser test did not run")
    sys.exit(SKIP)

downloads = os.path.join(TMP, "downloads")
os.makedirs(downloads)
opts = webdriver.ChromeOptions()
opts.binary_location = "/usr/bin/chromium"
args = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--window-size=900,700",
        "--user-data-dir=" + tempfile.mkdtemp(dir=TMP, prefix="profile.")]
if os.geteuid() == 0:
    args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
for a in args:
    opts.add_argument(a)
try:
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
except Exception as e:  # noqa: BLE001 - any failure to start is the same skip
    first = str(e).strip().splitlines()[0] if str(e).strip() else type(e).__name__
    print(f"SKIP: Chromium cannot start here ({first}); the browser test did not run")
    sys.exit(SKIP)


def js(code, *args):
    return driver.execute_script(code, *args)


def wait_for(code, what, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        try:
            if js(code):
                return True
        except Exception:  # noqa: BLE001 - the page may be between loads
            pass
        time.sleep(0.02)
    check(False, f"{what}: not within {timeout} s")
    return False


def stats():
    return js("return Module.piqPage.stats()")


class Page:
    """Runs script lines in the page with real input: the pointer moves by
    the mickeys of each `move` (one CSS pixel is one mickey at scale 1 and
    Pointer Lock reports the motion whole), `frames N` waits for N of the
    program's retraces."""

    def __init__(self):
        self.x, self.y = 400, 300

    def mouse(self, kind, **kw):
        driver.execute_cdp_cmd("Input.dispatchMouseEvent", dict(type=kind, x=self.x, y=self.y, **kw))

    def start(self, by_click):
        """The text phase, its key wait (answered by a click on the text or
        by Enter), the graphics, the capturing click."""
        driver.get(URL)
        if not wait_for("return document.getElementById('text').textContent.includes('ANYKEY')",
                        "the text phase with its key wait"):
            return False
        if by_click:
            driver.find_element(By.ID, "text").click()
        else:
            ActionChains(driver).send_keys(Keys.RETURN).perform()
        if not wait_for("return Module.piqPage.stats().graphics", "the graphics after the key"):
            return False
        rect = js("const r = document.getElementById('screen').getBoundingClientRect();"
                  "return [r.left, r.top, r.width];")
        check(rect[2] == 256, f"the canvas is {rect[2]} CSS pixels wide at scale 1")
        self.x, self.y = int(rect[0]) + 128, int(rect[1]) + 128
        self.mouse("mouseMoved")
        self.mouse("mousePressed", button="left", clickCount=1)
        self.mouse("mouseReleased", button="left", clickCount=1)
        return wait_for("return Module.piqPage.stats().captured", "the mouse captured by a click", 5)

    def frames(self, n):
        """At least n frames from now: the page runs in real time, so the
        waits of the script are lower bounds here."""
        target = stats()["retraces"] + n
        wait_for(f"return Module.piqPage.stats().retraces >= {target}", f"{n} frames", 10 + n / RATE * 4)

    def canvas(self):
        url = js("return document.getElementById('screen').toDataURL('image/png')")
        return Image.open(io.BytesIO(base64.b64decode(url.split(",", 1)[1]))).convert("RGB")

    def run(self, lines):
        """Lines of a Steps script after its opening key wait."""
        keys = {"enter": Keys.RETURN, "escape": Keys.ESCAPE}
        assert lines[:2] == ["frames 1", "key enter"]
        for line in lines[2:]:
            op, *rest = line.split(" ", 1)
            arg = rest[0] if rest else ""
            if op == "frames":
                self.frames(int(arg))
            elif op == "move":
                dx, dy = map(int, arg.split())
                self.x += dx
                self.y += dy
                self.mouse("mouseMoved")
            elif op in ("press", "release"):
                self.mouse("mousePressed" if op == "press" else "mouseReleased", button=arg, clickCount=1)
            elif op == "key":
                ActionChains(driver).send_keys(keys[arg]).perform()
            elif op == "type":
                ActionChains(driver).send_keys(arg).perform()
            elif op == "shot":
                self.compare(arg[:-4])
            if fails:
                return False
        return True

    def compare(self, name):
        got = self.canvas()
        got.save(os.path.join(TMP, "browser_" + name + ".png"))
        want = Image.open(os.path.join(WORK, name + ".png")).convert("RGB")
        diff = ImageChops.difference(got, want).convert("L")
        n = sum(1 for v in diff.getdata() if v)
        check(got.size == want.size and n == 0,
              f"shot {name}: the canvas differs from piq-script's picture in {n} pixels "
              f"(kept as {TMP}/browser_{name}.png)")


try:
    page = Page()
    # Session one: draw and save.
    if page.start(by_click=True) and page.run(one.lines):
        # The picture went into the browser's store before the reload.
        wait_for("return Module.piqPage.stats().stored", "drive C: stored after the save", 10)
        # Ctrl+F10 gives the pointer back to the page; the download button
        # then gives the file as the program wrote it.
        ActionChains(driver).key_down(Keys.CONTROL).send_keys(Keys.F10).key_up(Keys.CONTROL).perform()
        wait_for("return !Module.piqPage.stats().captured && !document.pointerLockElement",
                 "the mouse released by Ctrl+F10", 5)
        # F12, which sends the picture to openMSX in piq, says why it cannot here.
        ActionChains(driver).send_keys(Keys.F12).perform()
        wait_for("return document.getElementById('status').textContent.includes('this page has no socket')",
                 "the page's word on F12", 5)
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        js("const s = document.getElementById('files'); s.focus(); s.value = 'WEB1.GE5';")
        check(js("return document.getElementById('files').value") == "WEB1.GE5",
              "WEB1.GE5 is not in the download list")
        driver.find_element(By.ID, "download").click()
        got = os.path.join(downloads, "WEB1.GE5")
        for _ in range(200):
            if os.path.exists(got):
                break
            time.sleep(0.05)
        check(os.path.exists(got) and open(got, "rb").read() == expected_ge5,
              "the downloaded WEB1.GE5 is not the file piq-script saved")

    # Session two: the page reloaded, drive C: read back from the store.
    if not fails and page.start(by_click=False):
        check(js("return FS.readdir('/C').includes('WEB1.GE5')"), "WEB1.GE5 did not outlive the reload")
        if page.run(two.lines):
            # A file from the disk into the current directory.
            upload = os.path.join(TMP, "UP.GE5")
            with open(upload, "wb") as f:
                f.write(expected_ge5)
            field = driver.find_element(By.ID, "upload-file")
            js("arguments[0].hidden = false;", field)
            field.send_keys(upload)
            wait_for("try { return FS.stat('/C/UP.GE5').size === %d } catch (e) { return false }"
                     % len(expected_ge5), "the uploaded UP.GE5 on drive C:", 10)
            # The browser ends the pointer lock, as Escape does: the program
            # gets the Escape (its quit question).
            js("document.exitPointerLock();")
            page.frames(30)
            page.compare("escape")
            s = stats()
            check(not s["captured"], "the mouse is still captured after the lock ended")
    # The frame rate of the running program, for the record.
    r0, t0 = stats()["retraces"], time.time()
    time.sleep(2)
    rate = (stats()["retraces"] - r0) / (time.time() - t0)
    print(f"frame rate in the browser: {rate:.1f} retraces a second")
finally:
    driver.quit()
    server.shutdown()
finish()
