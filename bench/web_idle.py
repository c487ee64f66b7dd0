#!/usr/bin/python3
"""The web page's idle cost and frame rate in headless Chromium: serves
PAGE_DIR (default build-web/page, made by ./run-web.sh --build-only) on a free
port of 127.0.0.1, passes the key wait, captures the mouse, lets the
start-up finish, then reads over SECONDS (default 10) of wall time

  - the CPU time of the page's renderer process (user + system, from
    /proc) and of all of Chromium's processes together,
  - the program's frame rate (retrace waits a second) and the canvas
    updates a second,

first with the editor idle, then with the mouse moving every 10 ms.
Prints the figures; exits 1 when the idle renderer is above the target of
1 % of one core, 2 when the page or Chromium cannot be had.

Usage: bench/web_idle.py [PAGE_DIR] [SECONDS]"""
import functools
import http.server
import os
import sys
import tempfile
import threading
import time

PAGE = sys.argv[1] if len(sys.argv) > 1 else "build-web/page"
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
TARGET = 1.0  # per cent of one core, the idle renderer

if not os.path.exists(os.path.join(PAGE, "index.wasm")):
    print(f"web_idle: no page in {PAGE} (./run-web.sh --build-only makes one)", file=sys.stderr)
    sys.exit(2)

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=PAGE))
threading.Thread(target=server.serve_forever, daemon=True).start()

profile = tempfile.mkdtemp(prefix="piq-web-idle.")
opts = webdriver.ChromeOptions()
opts.binary_location = "/usr/bin/chromium"
for a in ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--window-size=900,700",
          "--user-data-dir=" + profile] + (["--no-sandbox"] if os.geteuid() == 0 else []):
    opts.add_argument(a)
try:
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
except Exception as e:  # noqa: BLE001
    print(f"web_idle: Chromium cannot start: {str(e).strip().splitlines()[0]}", file=sys.stderr)
    sys.exit(2)

HZ = os.sysconf("SC_CLK_TCK")


def chromium_processes():
    """pid -> command line of the processes of this Chromium (its profile)."""
    out = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            cmd = open(f"/proc/{pid}/cmdline", "rb").read().split(b"\0")
        except OSError:
            continue
        text = [c.decode(errors="replace") for c in cmd]
        if any(profile in c for c in text) or any("--type=" in c for c in text) and is_child(int(pid)):
            out[int(pid)] = text
    return out


def is_child(pid):
    """True when pid descends from chromedriver's Chromium (by its profile)."""
    while pid > 1:
        try:
            stat = open(f"/proc/{pid}/stat").read()
            cmd = open(f"/proc/{pid}/cmdline", "rb").read().decode(errors="replace")
        except OSError:
            return False
        if profile in cmd:
            return True
        pid = int(stat.rsplit(")", 1)[1].split()[1])
    return False


def ticks(pid):
    try:
        f = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        return int(f[11]) + int(f[12])
    except OSError:
        return 0


def stats():
    return driver.execute_script("return Module.piqPage.stats()")


def measure(what, during=None):
    procs = chromium_processes()
    t0, c0, s0 = time.time(), {p: ticks(p) for p in procs}, stats()
    end = t0 + SECONDS
    while time.time() < end:
        if during:
            during()
        time.sleep(0.01)
    t1, c1, s1 = time.time(), {p: ticks(p) for p in procs}, stats()
    wall = t1 - t0
    use = {p: 100.0 * (c1[p] - c0[p]) / HZ / wall for p in procs}
    # Chromium rewrites a child's command line as one string.
    renderers = [p for p in procs if "--type=renderer" in " ".join(procs[p])]
    page = max(renderers, key=lambda p: use[p]) if renderers else None
    frames = (s1["retraces"] - s0["retraces"]) / wall
    draws = (s1["presents"] - s0["presents"]) / wall
    print(f"{what}: page's renderer {use.get(page, 0):.1f} % of one core, all of Chromium "
          f"{sum(use.values()):.1f} %; {frames:.1f} frames a second, {draws:.1f} canvas updates a second")
    return use.get(page, 0)


try:
    driver.get(f"http://127.0.0.1:{server.server_address[1]}/?scale=2")
    for _ in range(300):
        if driver.execute_script("return document.getElementById('text').textContent.includes('ANYKEY')"):
            break
        time.sleep(0.05)
    ActionChains(driver).send_keys(Keys.RETURN).perform()
    time.sleep(1)
    pos = {"x": 300, "y": 300}
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mousePressed", "button": "left", "clickCount": 1, **pos})
    driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseReleased", "button": "left", "clickCount": 1, **pos})
    time.sleep(7)  # the title, its wait and the strip: then the editor idles
    idle = measure("idle, editor open")
    step = [1]

    def wiggle():
        step[0] = -step[0]
        pos["x"] += 6 * step[0]
        driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseMoved", **pos})

    measure("mouse moving", wiggle)
finally:
    driver.quit()
    server.shutdown()
if idle > TARGET:
    print(f"web_idle: above the target of {TARGET} % of one core")
    sys.exit(1)
