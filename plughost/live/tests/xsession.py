"""What the live window tests share: a private Xvfb display, xdotool on it,
and waits that poll against a generous deadline (never a fixed sleep), so that
a loaded machine is slow but not flaky."""
import contextlib
import os
import shutil
import struct
import subprocess
import time

DEADLINE = 60.0  # seconds for any one thing to happen, even on a loaded machine
SKIP = 77        # the tests' status when Xvfb cannot start here


def fail(msg):
    print("FAIL: " + msg, flush=True)
    raise SystemExit(1)


def wait_for(what, probe, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def read_state(path):
    """A file of name=value lines (the scripts write them whole), or None."""
    try:
        return dict(line.split("=", 1) for line in open(path).read().split())
    except OSError:
        return None


def missing_tools(*tools):
    for tool in ("Xvfb",) + tools:
        if not shutil.which(tool):
            return tool
    return None


@contextlib.contextmanager
def xvfb(screen="1024x768"):
    """A fresh display (Xvfb picks its number with -displayfd): yields the
    environment for programs on it, or None when Xvfb cannot start."""
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen + "x24",
                               "-nolisten", "tcp"],
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    try:
        number = b""
        end = time.monotonic() + 30
        os.set_blocking(read_fd, False)
        while not number.endswith(b"\n") and time.monotonic() < end and server.poll() is None:
            try:
                number += os.read(read_fd, 16)
            except BlockingIOError:
                time.sleep(0.05)
        if not number.endswith(b"\n"):
            print("SKIP: Xvfb cannot start here (status %s)" % server.poll())
            yield None
            return
        env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        env.pop("WAYLAND_DISPLAY", None)
        yield env
    finally:
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
        os.close(read_fd)


def xdotool(env, *args):
    """Runs xdotool on the display; its output, or None when it failed."""
    r = subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True, text=True, timeout=30)
    return r.stdout.strip() if r.returncode == 0 else None


class NoWindow(Exception):
    """A window of the program never appeared on the display."""


def window_geometry(env, title):
    """Waits for the window titled exactly `title`: (id, x, y, width, height).
    Raises NoWindow when it does not appear."""
    try:
        wid = wait_for("the window \"%s\"" % title, lambda: xdotool(env, "search", "--name", "^%s$" % title))
    except SystemExit:
        raise NoWindow("the window \"%s\" never appeared" % title)
    wid = wid.split()[0]
    g = dict(line.split("=") for line in xdotool(env, "getwindowgeometry", "--shell", wid).split())
    return wid, int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def capture(display, x, y, w, h):
    """The screen's pixels in a rectangle, through xwd of the root window."""
    out = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True, timeout=30).stdout
    fields = struct.unpack(">25I", out[:100])
    header_size, ncolors = fields[0], fields[19]
    byte_order, bpp, bpl = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    if bpp not in (24, 32):
        fail("xwd gave %d bits per pixel" % bpp)
    size = bpp // 8
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    pixels = out[header_size + ncolors * 12:]
    order = "little" if byte_order == 0 else "big"
    rows = []
    for yy in range(y, y + h):
        start = yy * bpl + x * size
        line = [int.from_bytes(pixels[i:i + size], order) for i in range(start, start + w * size, size)]
        rows.append([tuple((p & m) >> s for m, s in zip(masks, shifts)) for p in line])
    return rows


def stop(host):
    """Ends a program still running, first printing where its threads are
    (when gdb is at hand: a hang is then on record)."""
    if host.poll() is not None:
        return
    if shutil.which("gdb"):
        subprocess.run(["gdb", "-p", str(host.pid), "-batch", "-ex", "thread apply all bt"],
                       capture_output=False, timeout=120)
    host.kill()
    host.wait()


def with_one_retry(session):
    """Runs session(); when a window never appeared (seen rarely, at start-up,
    on a loaded machine: the program is then stopped and its stacks printed),
    once more on a fresh display. Every other failure stands."""
    for attempt in (1, 2):
        try:
            return session()
        except NoWindow as e:
            if attempt == 2:
                fail(str(e) + ", twice")
            print("%s; once more on a fresh display" % e, flush=True)
