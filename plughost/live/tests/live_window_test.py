#!/usr/bin/env python3
"""The live front end in a real X server.

Starts Xvfb on a free display (it picks one itself with -displayfd), runs
plughost --show with live_window.lua, and drives the window with xdotool:
the window appears with its size and title, a screen capture of it equals the
script's win:snapshot pixel for pixel, a real click reaches the grid area as a
mouse-down at the point clicked, typed keys reach it with their character and
key codes, and closing the window ends plughost with status 0 after the
area's destroy event. Every wait polls against a generous deadline. Exits 77
(skipped) only when Xvfb cannot start.

With a scale (--scale N) the window is N times the size, the capture equals
the snapshot magnified N times, and clicks land on the point they magnify.

usage: live_window_test.py PLUGHOST GRIDORA_MODULE XCLOSE SCRIPT [SCALE]
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from xsession import DEADLINE, SKIP, capture, fail, stop, with_one_retry, missing_tools, read_state, wait_for, window_geometry, xdotool, xvfb

def read_png(path):
    """8-bit RGB or RGBA, non-interlaced: a list of rows of (r, g, b)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, "unexpected PNG layout"
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


def main():
    if len(sys.argv) not in (5, 6):
        print(__doc__)
        return 2
    plughost, gridora, xclose, script = sys.argv[1:5]
    scale = int(sys.argv[5]) if len(sys.argv) == 6 else 1
    tool = missing_tools("xdotool", "xwd")
    if tool:
        print("SKIP: %s is not installed (tools/apt-packages lists it)" % tool)
        return SKIP
    return with_one_retry(lambda: session(plughost, gridora, xclose, script, scale))


def session(plughost, gridora, xclose, script, scale):
    out = tempfile.mkdtemp(prefix="live_window_")
    host = None
    with xvfb() as env:
        if env is None:
            return SKIP
        try:
            host = subprocess.Popen([plughost, "--no-default", "--plugin", gridora, "--show", "--scale", str(scale),
                                     "run", script, out],
                                    env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            return drive(host, env, out, xclose, script, scale)
        finally:
            if host and host.poll() is None:
                stop(host)
                print("plughost (stopped) said:\n" + host.stdout.read())
            shutil.rmtree(out, ignore_errors=True)


def drive(host, env, out, xclose, script, scale):
    """The checks, with plughost running on the display."""
    display = env["DISPLAY"]
    plughost = host.args[0]
    # The window: its title and content size (400 x 240).
    wid, x, y, w, h = window_geometry(env, "Live grid")
    if (w, h) != (400 * scale, 240 * scale):
        fail("window is %dx%d, not %dx%d" % (w, h, 400 * scale, 240 * scale))
    print("window %s at %d,%d, %dx%d" % (wid, x, y, w, h))

    # The screen shows exactly what the port holds.
    wait_for("the snapshot", lambda: os.path.exists(os.path.join(out, "ready")))
    shot = read_png(os.path.join(out, "shot.png"))
    shot = [[p for p in row for _ in range(scale)] for row in shot for _ in range(scale)]
    if (len(shot[0]), len(shot)) != (w, h):
        fail("snapshot is %dx%d" % (len(shot[0]), len(shot)))
    screen = []
    end = time.monotonic() + DEADLINE
    while screen != shot and time.monotonic() < end:
        screen = capture(display, x, y, w, h)
    if screen != shot:
        diff = sum(a != b for ra, rb in zip(screen, shot) for a, b in zip(ra, rb))
        fail("%d of %d pixels differ between the screen and win:snapshot" % (diff, w * h))
    print("screen capture equals win:snapshot")

    # A real click at a row reaches the grid area as a mouse-down there.
    state_path = os.path.join(out, "state")
    xdotool(env, "mousemove", "--sync", str(x + 100 * scale + scale - 1), str(y + 120 * scale))
    xdotool(env, "click", "1")
    st = wait_for("the click", lambda: (s := read_state(state_path)) and s["mouse_downs"] == "1" and s)
    if st["last_click"] != "100,120" or st["last_click_area"] != st["grid"]:
        fail("click arrived as %s in area %s (grid %s)" % (st["last_click"], st["last_click_area"], st["grid"]))
    print("click reached the grid at 100,120")

    # Typed keys reach the area with the focus: characters with their key
    # codes, and a named key.
    xdotool(env, "windowfocus", "--sync", wid)
    xdotool(env, "type", "--delay", "30", "ab")
    wait_for("typed keys", lambda: (s := read_state(state_path)) and s["keys"] == "2"
             and int(s["last_key"]) == (0x0B << 8 | ord("b")))
    xdotool(env, "key", "Down")
    wait_for("the down arrow", lambda: (s := read_state(state_path)) and s["keys"] == "3"
             and int(s["last_key"]) == (0x7D << 8 | 0x1F))
    print("typed keys reached the grid")

    # Closing the window: destroy events, then plughost ends with 0.
    subprocess.run([xclose, wid], env=env, check=True, timeout=30)
    try:
        status = host.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        fail("plughost still runs after its window closed")
    output = host.stdout.read()
    if status != 0:
        fail("plughost exited with %d:\n%s" % (status, output))
    closed = open(os.path.join(out, "closed")).read().strip()
    if closed != "destroys=1":
        fail("on close: " + closed)
    print("closing ended plughost with status 0 after the destroy event")

    # A window larger than the screen: one line, clipped, and host.quit()
    # closes it (its on-close function runs).
    large = subprocess.run([plughost, "--no-default", "--scale", str(scale), "run",
                            os.path.join(os.path.dirname(script), "too_large.lua.txt")],
                           env=env, capture_output=True, text=True, timeout=DEADLINE)
    said = large.stdout + large.stderr
    if large.returncode != 0 or "shown=true" not in said or "on_closed ran" not in said or \
            'window "Too large" (%dx%d) is larger than the screen; shown clipped to 1024x768' \
            % (2500 * scale, 1500 * scale) not in said:
        fail("too large a window: status %d:\n%s" % (large.returncode, said))
    print("a window larger than the screen is clipped, and host.quit() ends the host")
    return 0


if __name__ == "__main__":
    sys.exit(main())
