"""A client of openMSX's control socket for the tests, written apart from
Piq+'s own (convert/openmsx.*) so that each checks the other: Tcl commands
in XML, one reply each, with a timeout on every wait."""
import glob
import html
import os
import re
import socket
import time

REPLY = re.compile(rb'<reply result="(ok|nok)"(?:/>|>(.*?)</reply>)', re.S)


class OpenMsxError(Exception):
    pass


def wait_for_socket(sockdir, pid, seconds=30):
    """The path of openMSX `pid`'s socket below `sockdir` ($TMPDIR), once it
    is there; None when it does not come or the process ends first."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = glob.glob(os.path.join(sockdir, "openmsx-*", f"socket.{pid}"))
        if found:
            return found[0]
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return None
        time.sleep(0.1)
    return None


class Control:
    def __init__(self, path, timeout=20):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.connect(path)
        self.sock.sendall(b"<openmsx-control>\n")
        self.buf = b""

    def close(self):
        self.sock.close()

    def __call__(self, tcl):
        """The reply's text; OpenMsxError for a refused command."""
        escaped = tcl.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        self.sock.sendall(b"<command>" + escaped.encode() + b"</command>\n")
        while True:
            m = REPLY.search(self.buf)
            if m:
                self.buf = self.buf[m.end():]
                text = html.unescape((m.group(2) or b"").decode())
                if m.group(1) == b"nok":
                    raise OpenMsxError(f"{tcl[:60]}: {text.strip()}")
                return text
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise OpenMsxError("openMSX closed the connection")
            self.buf += chunk

    def frames(self, n, seconds=20):
        """Returns once the VDP has begun `n` more frames (the picture
        written before is then on the screen)."""
        start = int(self("machine_info VDP_frame_count"))
        deadline = time.monotonic() + seconds
        while int(self("machine_info VDP_frame_count")) < start + n:
            if time.monotonic() > deadline:
                raise OpenMsxError(f"openMSX ran no {n} frames in {seconds} s")
            time.sleep(0.02)


if __name__ == "__main__":
    # openmsx_control.py SOCKET TCL...: each command's reply on a line.
    import sys
    c = Control(sys.argv[1])
    for tcl in sys.argv[2:]:
        print(c(tcl))
    c.close()
