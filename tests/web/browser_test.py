"""The web page in headless Chromium, driven through chromium-driver with
real input events (the DevTools input of the browser: pointer lock, trusted
clicks and keys). Session one draws a line and a box and saves them as
WEB1.GE5 through the file window; the page is reloaded, and session two
loads WEB1.GE5 again. The same steps run through piq-script; the canvas at
each shot must equal piq-script's picture pixel for pixel (scale 1).

Around the sessions: the saved file downloads byte for byte as piq-script
wrote it, and the keys go back to the picture afterwards; Tab reaches the
page's controls; a second tab lists the file, puts two files of its own on
drive C:, and the first tab sees them and keeps them through its reload;
the files panel renames (with its replace question), deletes, takes a
dropped file and downloads the whole drive as a ZIP. In session two:
leaving the tab or the browser ending the pointer lock asks nothing, an
Escape whose press ended the lock asks the quit question, and without
Pointer Lock the cursor stands under the pointer. Then: the side bar beside
the picture at 800 x 600, the guide behind the page's link, no request of
the page fails, axe-core finds no
accessibility violation (when it can be had), the page opened as a file
says why it cannot run, a box left unsaved marks the tab's title, makes
leaving ask first and comes back after a reload through the question at
start, and a browser that refuses storage keeps saying that drive C: is not
kept.

The page itself (index.html, index.js, index.wasm) must be under 2 MB.

Args: PAGE_DIR PIQ_SCRIPT PROGRAM_DIR TMP [AXE_JS]. Exit 77 when Chromium
cannot start."""
import base64
import functools
import http.server
import inspect
import io
import os
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

from PIL import Image, ImageChops
from piq_e2e import Steps

PAGE, BIN, PROG, TMP = sys.argv[1:5]
AXE = sys.argv[5] if len(sys.argv) > 5 else ""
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
        # Where: the test's step that failed.
        steps = [f.function for f in inspect.stack()[1:] if f.filename == __file__ and f.function != "wait_for"]
        fails.append(f"{msg} (in {' < '.join(steps[:3])})")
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
# The folder served is the page's own: nothing of the build beside it.
others = sorted(set(os.listdir(PAGE)) - {"index.html", "index.js", "index.wasm", "guide.html", "guide"})
check(not others, f"the page's folder also holds {others}")

# --- The expected pictures ----------------------------------------------
one, two = session_one(), session_two()
# Without Pointer Lock the cursor is brought under the pointer: in
# piq-script, the same place reached by motion.
POINTER = (200, 142)  # a screen pixel
two_escape = session_two()
two_escape.to(POINTER[0], POINTER[1] + two_escape.top, 10)
two_escape.shot("pointer")
two_escape.lines += ["key escape", "frames 30", "shot escape.png"]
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
failed_requests = []


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def log_request(self, code="-", size="-"):
        if not str(code).startswith(("2", "3")):
            failed_requests.append(f"{self.path}: {code}")


handler = functools.partial(Quiet, directory=PAGE)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
BASE = f"http://127.0.0.1:{server.server_address[1]}/"
URL = BASE + "?scale=1"

# --- Chromium -------------------------------------------------------------
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support import expected_conditions
    from selenium.webdriver.support.ui import WebDriverWait
    from selenium.common.exceptions import NoAlertPresentException, UnexpectedAlertPresentException
except ImportError as e:
    print(f"SKIP: Selenium cannot be loaded ({e}); the browser test did not run")
    sys.exit(SKIP)

downloads = os.path.join(TMP, "downloads")
os.makedirs(downloads)


def chromium(refuse_storage=False):
    opts = webdriver.ChromeOptions()
    opts.binary_location = "/usr/bin/chromium"
    args = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--window-size=900,700",
            "--user-data-dir=" + tempfile.mkdtemp(dir=TMP, prefix="profile.")]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    for a in args:
        opts.add_argument(a)
    if refuse_storage:
        # The user's "block sites from saving data".
        opts.add_experimental_option("prefs", {"profile.default_content_setting_values.cookies": 2})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)


try:
    driver = chromium()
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


def on_drive(name):
    return js("try { return FS.isFile(FS.stat(arguments[0]).mode) } catch (e) { return false }", "/C/" + name)


def listed():
    return js("return Array.from(document.getElementById('files').options).map((o) => o.value)")


def store_keys():
    """The paths drive C:'s store holds, read from IndexedDB itself."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const r = indexedDB.open('/C');
        r.onerror = () => done(null);
        r.onsuccess = () => {
          const t = r.result.transaction(['FILE_DATA'], 'readonly');
          const q = t.objectStore('FILE_DATA').getAllKeys();
          q.onsuccess = () => { r.result.close(); done(q.result); };
        };""")


def answer(accept, text=None):
    """The page's question (confirm or prompt): answered."""
    alert = WebDriverWait(driver, 10).until(expected_conditions.alert_is_present())
    if text is not None:
        alert.send_keys(text)
    if accept:
        alert.accept()
    else:
        alert.dismiss()


def status():
    return js("return document.getElementById('status').textContent")


def focus_on_picture(what):
    check(js("return document.activeElement === document.getElementById('screen')"),
          f"after {what}, the keys are not back on the picture "
          f"(the focus is on {js('return document.activeElement.id')})")


def choose(name):
    js("document.getElementById('files').value = arguments[0];", name)
    check(js("return document.getElementById('files').value") == name, f"{name} is not in the files list")


def put_files(paths):
    field = driver.find_element(By.ID, "upload-file")
    js("arguments[0].hidden = false;", field)
    field.send_keys("\n".join(paths))


def downloaded(name):
    got = os.path.join(downloads, name)
    for _ in range(200):
        if os.path.exists(got):
            return got
        time.sleep(0.05)
    return None


class Page:
    """Runs script lines in the page with real input: the pointer moves by
    the mickeys of each `move` (one CSS pixel is one mickey at scale 1 and
    Pointer Lock reports the motion whole), `frames N` waits for N of the
    program's retraces."""

    def __init__(self):
        self.x, self.y = 400, 300
        self.left = self.top = 0

    def mouse(self, kind, **kw):
        driver.execute_cdp_cmd("Input.dispatchMouseEvent", dict(type=kind, x=self.x, y=self.y, **kw))

    def click(self):
        self.mouse("mouseMoved")
        self.mouse("mousePressed", button="left", clickCount=1)
        self.mouse("mouseReleased", button="left", clickCount=1)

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
        self.left, self.top = int(rect[0]), int(rect[1])
        return self.capture()

    def capture(self, x=128, y=128):
        """A click on screen pixel (x, y) captures the mouse (the cursor
        stays where it is)."""
        self.x, self.y = self.left + x, self.top + y
        self.click()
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

    def compare(self, name, want=None):
        got = self.canvas()
        got.save(os.path.join(TMP, "browser_" + name + ".png"))
        if want is None:
            want = Image.open(os.path.join(WORK, name + ".png")).convert("RGB")
        diff = ImageChops.difference(got, want).convert("L")
        n = sum(1 for v in diff.getdata() if v)
        return check(got.size == want.size and n == 0,
                     f"shot {name}: the canvas differs from the picture wanted in {n} pixels "
                     f"(kept as {TMP}/browser_{name}.png)")


def release_mouse():
    ActionChains(driver).key_down(Keys.CONTROL).send_keys(Keys.F10).key_up(Keys.CONTROL).perform()
    wait_for("return !Module.piqPage.stats().captured && !document.pointerLockElement",
             "the mouse released by Ctrl+F10", 5)


def keys_and_download():
    """The download gives the file as the program wrote it, the keys then go
    back to the picture; Tab reaches the page's controls."""
    release_mouse()
    # F12, which sends the picture to openMSX in piq, says why it cannot here.
    ActionChains(driver).send_keys(Keys.F12).perform()
    wait_for("return document.getElementById('status').textContent.includes('this page has no socket')",
             "the page's word on F12", 5)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    choose("WEB1.GE5")
    driver.find_element(By.ID, "download").click()
    got = downloaded("WEB1.GE5")
    check(got and open(got, "rb").read() == expected_ge5, "the downloaded WEB1.GE5 is not the file piq-script saved")
    focus_on_picture("Download")
    for _ in range(4):
        ActionChains(driver).send_keys(Keys.TAB).perform()
    tag = js("const e = document.activeElement; return e.tagName + '#' + e.id")
    check(tag.split("#")[0] in ("BUTTON", "SELECT", "A"), f"four Tab presses reached {tag}, not a control of the page")
    ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB * 4).key_up(Keys.SHIFT).perform()
    check(js("return document.activeElement.id") == "screen", "Shift+Tab did not lead back to the picture")


def two_tabs(first):
    """A second tab lists the file the first one saved, puts two files of
    its own on drive C: and closes; the first tab lists them."""
    driver.switch_to.new_window("tab")
    second = driver.current_window_handle
    driver.get(URL)
    wait_for("return Module.piqPage && Module.piqPage.stats && "
             "Array.from(document.getElementById('files').options).some((o) => o.value === 'WEB1.GE5')",
             "the second tab listing WEB1.GE5")
    up, note = os.path.join(TMP, "UP.GE5"), os.path.join(TMP, "NOTE.TXT")
    with open(up, "wb") as f:
        f.write(expected_ge5)
    with open(note, "wb") as f:
        f.write(b"a note\r\n")
    put_files([up, note])
    wait_for("return Module.piqPage.stats().stored && FS.readdir('/C').includes('NOTE.TXT') && "
             "FS.readdir('/C').includes('UP.GE5')", "the second tab's two files stored")
    driver.close()
    driver.switch_to.window(first)
    wait_for("return ['UP.GE5', 'NOTE.TXT'].every((n) => Array.from("
             "document.getElementById('files').options).some((o) => o.value === n))",
             "the first tab listing the second tab's files", 10)
    check(on_drive("UP.GE5") and js("return FS.readFile('/C/UP.GE5').length") == len(expected_ge5),
          "the first tab does not have the second tab's UP.GE5 whole")


def files_panel():
    """Rename (its replace question refused, then a new name), delete, a
    refused replace on putting a file, a dropped file, the drive as a ZIP."""
    choose("NOTE.TXT")
    driver.find_element(By.ID, "rename").click()
    answer(True, "up.ge5")
    answer(False)  # Replace UP.GE5? No.
    check(on_drive("NOTE.TXT") and js("return FS.readFile('/C/UP.GE5').length") == len(expected_ge5),
          "refusing to replace UP.GE5 still renamed NOTE.TXT over it")
    choose("NOTE.TXT")
    driver.find_element(By.ID, "rename").click()
    answer(True, "note2.txt")
    check(on_drive("NOTE2.TXT") and not on_drive("NOTE.TXT"), "NOTE.TXT was not renamed NOTE2.TXT")
    focus_on_picture("Rename")
    choose("NOTE2.TXT")
    driver.find_element(By.ID, "delete").click()
    answer(True)
    check(not on_drive("NOTE2.TXT"), "NOTE2.TXT was not deleted")
    focus_on_picture("Delete")
    # up.ge5 is UP.GE5 to DOS: the page asks before it replaces it.
    lower = os.path.join(TMP, "lower")
    os.makedirs(lower, exist_ok=True)
    with open(os.path.join(lower, "up.ge5"), "wb") as f:
        f.write(b"not a picture")
    put_files([os.path.join(lower, "up.ge5")])
    answer(False)  # Replace UP.GE5? No.
    wait_for("return document.getElementById('status').textContent.includes('up.ge5')", "a word on up.ge5", 5)
    check("is now in" not in status() and not on_drive("up.ge5") and
          js("return FS.readFile('/C/UP.GE5').length") == len(expected_ge5),
          f"refusing to replace UP.GE5 with up.ge5 says: {status()}")
    js("""const t = new DataTransfer();
          t.items.add(new File([new Uint8Array([1, 2, 3])], 'DROP.TXT'));
          document.querySelector('main').dispatchEvent(
            new DragEvent('drop', { dataTransfer: t, bubbles: true, cancelable: true }));""")
    wait_for("try { return FS.stat('/C/DROP.TXT').size === 3 } catch (e) { return false }",
             "the dropped DROP.TXT on drive C:", 10)
    driver.find_element(By.ID, "download-all").click()
    got = downloaded("DRIVE-C.ZIP")
    if check(got, "no DRIVE-C.ZIP downloaded"):
        time.sleep(0.2)  # the download may still be closing
        with zipfile.ZipFile(got) as z:
            check(z.testzip() is None, "DRIVE-C.ZIP fails its own checks")
            names = set(z.namelist())
            check({"WEB1.GE5", "UP.GE5", "DROP.TXT"} <= names and "NOTE2.TXT" not in names,
                  f"DRIVE-C.ZIP holds {sorted(names)}")
            check(z.read("WEB1.GE5") == expected_ge5, "WEB1.GE5 in DRIVE-C.ZIP is not the file saved")
    wait_for("return Module.piqPage.stats().stored", "drive C: stored after the files panel", 10)
    keys = set(store_keys() or [])
    check({"/C/WEB1.GE5", "/C/UP.GE5", "/C/DROP.TXT"} <= keys and not keys & {"/C/NOTE.TXT", "/C/NOTE2.TXT"},
          f"the store holds {sorted(keys)}")


def leaving_asks_nothing(page):
    """Leaving the tab with the mouse captured, and the browser ending the
    lock by itself, change nothing on the screen."""
    before = page.canvas()
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    driver.close()
    driver.switch_to.window(first)
    page.frames(30)
    page.compare("left_and_back", before)
    check(not stats()["captured"], "the mouse is still captured after leaving the tab")
    page.capture()
    js("document.exitPointerLock();")
    wait_for("return !Module.piqPage.stats().captured", "the mouse let go when the lock ended", 5)
    page.frames(30)
    page.compare("lock_taken", before)


def without_lock(page):
    """No Pointer Lock: the cursor stands under the pointer, and the page
    says the mouse is not captured."""
    js("document.getElementById('screen').requestPointerLock = undefined;")
    page.x, page.y = page.left + POINTER[0], page.top + POINTER[1]
    page.click()
    wait_for("return Module.piqPage.stats().absolute", "the cursor following the pointer", 5)
    page.frames(10)
    page.compare("pointer")
    check("not captured" in status(), f"without the lock the page says: {status()}")
    release_mouse()
    js("delete document.getElementById('screen').requestPointerLock;")


def escape_ended_the_lock(page):
    """The browser ends the lock on the user's Escape and keeps the press;
    its release reaches the page: the program gets its Escape."""
    page.capture()
    js("document.exitPointerLock();")
    wait_for("return !Module.piqPage.stats().captured", "the mouse let go when the lock ended", 5)
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Escape", "code": "Escape",
                                                      "windowsVirtualKeyCode": 27})
    page.frames(30)
    page.compare("escape")


def layout_and_accessibility():
    driver.get(BASE)  # the scale the page chooses
    wait_for("return document.getElementById('text').textContent.includes('ANYKEY')", "the page started again")
    ActionChains(driver).send_keys(Keys.RETURN).perform()
    wait_for("return Module.piqPage.stats().graphics", "the graphics after the key")
    js("document.getElementById('upload-file').hidden = true;")  # shown by put_files
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 800, "height": 600, "deviceScaleFactor": 1, "mobile": False})
    wait_for("return innerWidth === 800 && innerHeight === 600 && "
             "document.getElementById('screen').getBoundingClientRect().width === 512",
             "the page at 800 x 600 with the picture at scale 2", 5)
    side = js("const a = document.querySelector('aside').getBoundingClientRect(),"
              " s = document.getElementById('screen-box').getBoundingClientRect();"
              "return [a.left, a.top, s.right, s.top, s.width, innerWidth, innerHeight];")
    check(side[0] >= side[2] and abs(side[1] - side[3]) < 2 and side[4] >= 512,
          f"at {side[5]} x {side[6]} the side bar is not beside a picture of scale 2: {side}")
    if not AXE:
        print("SKIP: axe-core is not at hand; the accessibility check did not run")
        return
    js(open(AXE).read())
    result = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        axe.run(document).then(
          (r) => done({ passes: r.passes.length,
                        violations: r.violations.map((v) => v.id + ': ' + v.help + ' ' +
                                    v.nodes.map((n) => n.target.join(' ')).join(', ')) }),
          (e) => done({ passes: 0, violations: ['axe failed: ' + e] }));""")
    for v in result["violations"]:
        check(False, f"axe-core: {v}")
    check(result["passes"] > 10, f"axe-core passed only {result['passes']} rules: it hardly ran")
    print(f"axe-core: {result['passes']} rules passed, {len(result['violations'])} violated")


def guide():
    """The page's link to the guide leads to it, pictures and all."""
    href = js("return document.querySelector('a[href$=\"guide.html\"]').href")
    driver.get(href)
    wait_for("return document.querySelectorAll('h2').length > 5 && document.images.length > 5 && "
             "Array.from(document.images).every((i) => i.complete && i.naturalWidth > 0)",
             "the guide with its pictures", 10)


def opened_as_file():
    driver.get("file://" + os.path.abspath(os.path.join(PAGE, "index.html")))
    wait_for("return document.getElementById('status').textContent.includes('Opened as a file')",
             "the page opened as a file saying so", 10)


def recovery_keys():
    return sorted(k for k in (store_keys() or []) if k.startswith("/piq-recovery/"))


def reload_brings_back():
    """A box left unsaved: the tab's title marks it, leaving asks first, the
    store keeps it beside drive C:, and after a reload the question at start
    brings it back."""
    page = Page()
    if not page.start(by_click=False):
        return
    s = Script()
    s.click(128, 128)
    s.strip_closed()
    s.open_strip()
    s.choose(2)
    s.pick_colour(5)
    s.to(60, 120); s.press(); s.release()
    s.to(120, 170); s.press(); s.release()
    s.open_strip()
    s.settle()
    if not page.run(s.lines):
        return
    page.frames(10)
    before = page.canvas().crop((32, 0, 256, 200))
    check(driver.title.startswith("Piq+ *"), f"the tab's title is {driver.title!r} with an unsaved picture")
    check(stats()["unsaved"], "the page does not know of the unsaved picture")
    check(js("const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e);"
             "return e.defaultPrevented;"), "leaving the page with an unsaved picture asks nothing")
    wait_for("return Module.piqPage.stats().stored", "the kept picture stored", 10)
    keys = recovery_keys()
    check({"/piq-recovery/PICTURE1.SR5", "/piq-recovery/PICTURE1.PL5"} <= set(keys), f"kept: {keys}")
    # The reload: the browser's warning, if it comes, is answered.
    try:
        driver.get(URL)
    except UnexpectedAlertPresentException:
        pass
    try:
        driver.switch_to.alert.accept()
    except NoAlertPresentException:
        pass
    if not page.start(by_click=False):
        return
    s = Script()
    s.frames(60)
    s.top = 16
    s.home()
    s.click(115, 136)  # yes
    s.frames(20)
    s.settle()
    s.frames(10)
    if not page.run(s.lines):
        return
    after = page.canvas().crop((32, 0, 256, 200))
    after.save(os.path.join(TMP, "browser_restored.png"))
    diff = ImageChops.difference(before, after).convert("L")
    n = sum(1 for v in diff.getdata() if v)
    check(n == 0, f"the picture brought back after the reload differs in {n} pixels "
                  f"(kept as {TMP}/browser_restored.png)")


def storage_refused():
    """Storage refused: the warning that drive C: is not kept stays through
    the start, and a file put on the drive says it is not kept."""
    global driver
    driver = chromium(refuse_storage=True)
    driver.get(URL)
    warning = ("const w = document.getElementById('drive-warning');"
               "return !w.hidden && w.offsetHeight > 0 && w.textContent.includes('Drive C: is not kept');")
    wait_for("return document.getElementById('text').textContent.includes('ANYKEY')", "the start without storage")
    check(js(warning), "no warning that drive C: is not kept")
    ActionChains(driver).send_keys(Keys.RETURN).perform()
    wait_for("return Module.piqPage.stats().graphics", "the graphics without storage")
    put_files([os.path.join(TMP, "UP.GE5")])
    wait_for("return document.getElementById('status').textContent.includes('UP.GE5')", "a word on UP.GE5", 5)
    check("not kept" in status(), f"a file put on drive C: without storage says: {status()}")
    check(js(warning) and not stats()["kept"], "the warning that drive C: is not kept went away")


try:
    page = Page()
    # Session one: draw and save.
    if page.start(by_click=True) and page.run(one.lines):
        # The picture went into the browser's store before the reload.
        wait_for("return Module.piqPage.stats().stored", "drive C: stored after the save", 10)
        keys_and_download()
        two_tabs(driver.current_window_handle)
        files_panel()

    # Session two: the page reloaded, drive C: read back from the store.
    if not fails and page.start(by_click=False):
        for name in ("WEB1.GE5", "UP.GE5", "DROP.TXT"):
            check(on_drive(name), f"{name} did not outlive the reload")
        if page.run(two.lines):
            leaving_asks_nothing(page)
            without_lock(page)
            escape_ended_the_lock(page)
    # The frame rate of the running program, for the record.
    if not fails:
        r0, t0 = stats()["retraces"], time.time()
        time.sleep(1)
        rate = (stats()["retraces"] - r0) / (time.time() - t0)
        print(f"frame rate in the browser: {rate:.1f} retraces a second")
        layout_and_accessibility()
        guide()
        opened_as_file()
        reload_brings_back()
        driver.quit()
        storage_refused()
finally:
    driver.quit()
    server.shutdown()
check(not failed_requests, f"requests of the page failed: {failed_requests}")
finish()
