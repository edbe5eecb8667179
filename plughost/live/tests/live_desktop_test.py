#!/usr/bin/env python3
"""What a desktop adds to the classic mouse and keyboard, with real input from
xdotool and the desktop clipboard through xclip on a private Xvfb display
(plughost --show run live_desktop.lua; see the script for the window), in one
session:

- the scroll bar's down arrow held: one row a tick, as a scripted hold, not
  the whole list at once;
- the wheel over the grid: three rows a notch, with shift a column;
- Page Down, End, Page Up, Home;
- a quick click on a pop-up cell leaves the list open; the next click
  chooses 25;
- Ctrl+A selects every row (event -2) and Ctrl+C puts them on the desktop's
  clipboard as UTF-8 with LF line ends ("Café\\t25\\n...");
- text copied elsewhere ("Zoë") pasted with Ctrl+V into an open cell is
  stored in Mac Roman;
- typing é stores 0x8E; a character Mac Roman lacks (ж) beeps and stores
  nothing.

Every wait polls the script's state file, the screen or the clipboard against
a generous deadline. Exits 77 (skipped) only when Xvfb or the tools cannot
run.

usage: live_desktop_test.py PLUGHOST GRIDORA_MODULE SCRIPT
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from xsession import SKIP, capture, stop, with_one_retry, fail, missing_tools, read_state, wait_for, window_geometry, xdotool, xvfb

ROW = lambda r: 28 + 15 * (r - 1) + 7  # middle of row r (when row 1 is the first shown)
BAR_X = 302                            # the vertical scroll bar
DOWN_ARROW_Y = 186                     # its down arrow


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    plughost, gridora, script = sys.argv[1:4]
    tool = missing_tools("xdotool", "xwd", "xclip")
    if tool:
        print("SKIP: %s is not installed (tools/apt-packages lists it)" % tool)
        return SKIP
    return with_one_retry(lambda: session(plughost, gridora, script))


def session(plughost, gridora, script):
    out = tempfile.mkdtemp(prefix="live_desktop_")
    host = None
    helpers = []
    with xvfb() as env:
        if env is None:
            return SKIP
        try:
            host = subprocess.Popen([plughost, "--no-default", "--plugin", gridora, "--show", "run", script, out],
                                    cwd=os.path.dirname(gridora), env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True)
            drive(env, os.path.join(out, "state"), helpers)
            return 0
        finally:
            for h in helpers:
                if h.poll() is None:
                    h.terminate()
                    h.wait()
            if host and host.poll() is None:
                stop(host)
                print("plughost was stopped")
            if host:
                print("plughost (status %d) said:\n%s" % (host.returncode, host.stdout.read()))
            shutil.rmtree(out, ignore_errors=True)


def clipboard(env):
    """The desktop clipboard's text (bytes), or None when it cannot be read."""
    try:
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env, capture_output=True, timeout=20)
    except subprocess.TimeoutExpired:
        return None
    return r.stdout if r.returncode == 0 else None


def drive(env, state_path, helpers):
    wid, x0, y0, _, _ = window_geometry(env, "Live desktop")
    wait_for("the state", lambda: read_state(state_path))

    def at(px, py):
        return str(x0 + px), str(y0 + py)

    def state(what, test):
        try:
            return wait_for(what, lambda: (s := read_state(state_path)) and test(s) and s)
        except SystemExit:
            print("the script's last state: %s" % read_state(state_path))
            raise

    def settled():
        """The state once it stops changing (two reads a little apart agree)."""
        last = [None]

        def probe():
            s = read_state(state_path)
            same = s is not None and s == last[0]
            last[0] = s
            if not same:
                time.sleep(0.3)
            return same and s
        return wait_for("the state to settle", probe)

    region = (x0 + 200, y0 + 10, 110, 90)
    wait_for("the window drawn", lambda: (c := capture(env["DISPLAY"], *region)) == capture(env["DISPLAY"], *region))
    xdotool(env, "windowfocus", "--sync", wid)

    # The down arrow held: at most a row a tick (60 a second) for as long as
    # it is held, however often the plug-in polls the button.
    # While the plug-in tracks the press, only the screen shows it going on.
    rows = (x0 + 12, y0 + 30, 100, 160)
    xdotool(env, "mousemove", "--sync", *at(BAR_X, DOWN_ARROW_Y))
    top = capture(env["DISPLAY"], *rows)
    start = time.monotonic()
    xdotool(env, "mousedown", 1)
    wait_for("the list scrolling on screen", lambda: capture(env["DISPLAY"], *rows) != top)
    xdotool(env, "mouseup", 1)
    held = time.monotonic() - start
    # The screen scrolled, so the script's state must show it before it can
    # settle (a slow build writes it well after the release).
    state("the held arrow's rows in the state", lambda s: int(s["position"]) > 1)
    s = settled()
    scrolled = int(s["position"]) - 1
    if scrolled > held * 60 + 3:
        fail("held %.2f s, scrolled %d rows (more than a row a tick)" % (held, scrolled))
    print("the arrow held %.2f s scrolled %d rows" % (held, scrolled))

    # The wheel: three rows a notch (button 5 down, 4 up), a column with shift.
    xdotool(env, "mousemove", "--sync", *at(80, 100))
    p = int(s["position"])
    xdotool(env, "click", 5)
    state("the wheel down", lambda s: int(s["position"]) == p + 3)
    xdotool(env, "click", 4)
    xdotool(env, "click", 4)
    state("the wheel up", lambda s: int(s["position"]) == max(p - 3, 1))
    print("the wheel scrolled three rows a notch")

    # Page keys (several rows can be selected: they scroll).
    p = int(read_state(state_path)["position"])
    xdotool(env, "key", "Next")
    s = state("Page Down", lambda s: int(s["position"]) > p + 5)
    page = int(s["position"]) - p
    xdotool(env, "key", "End")
    s = state("End", lambda s: int(s["position"]) > 1900)
    end = int(s["position"])
    xdotool(env, "key", "Prior")
    state("Page Up", lambda s: int(s["position"]) == end - page)
    xdotool(env, "key", "Home")
    state("Home", lambda s: s["position"] == "1")
    print("Page Down scrolled %d rows; End, Page Up and Home followed" % page)

    # A quick click on the pop-up zone of row 1's Qty (10, the list's second
    # item, opens over the click): the list stays open; the next click, on
    # the third item, chooses 25.
    menu = (x0 + 240, y0 + 19, 60, 64)
    before = capture(env["DISPLAY"], *menu)
    xdotool(env, "mousemove", "--sync", *at(252, ROW(1)))
    xdotool(env, "click", 1)
    wait_for("the pop-up on screen", lambda: capture(env["DISPLAY"], *menu) != before)
    xdotool(env, "mousemove", "--sync", *at(252, ROW(1) + 16 + 8))
    xdotool(env, "click", 1)
    state("the choice", lambda s: s["qty"] == "25")
    print("a quick click left the list open; the next click chose 25")

    # Ctrl+A, Ctrl+C: every row, on the desktop's clipboard as UTF-8.
    xdotool(env, "key", "ctrl+a")
    state("select all", lambda s: s["event"] == "-2")
    xdotool(env, "key", "ctrl+c")
    seen = [None]

    def rows_copied():
        seen[0] = clipboard(env)
        return seen[0] and seen[0].startswith("Café\t25\n".encode()) and seen[0]
    try:
        copied = wait_for("the rows on the desktop clipboard", rows_copied)
    except SystemExit:
        print("the desktop clipboard held: %r" % (seen[0] and seen[0][:80]))
        raise
    if copied.count(b"\n") < 2000 or b"\r" in copied:
        fail("the copied rows: %r..." % copied[:60])
    print("Ctrl+A, Ctrl+C: %d lines on the desktop clipboard" % copied.count(b"\n"))

    # Text copied elsewhere, pasted into row 2's name (opened by a double
    # click): stored in Mac Roman.
    paste = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    helpers.append(paste)
    paste.stdin.write("Zoë".encode())
    paste.stdin.close()
    wait_for("the text on the clipboard", lambda: clipboard(env) == "Zoë".encode())
    xdotool(env, "mousemove", "--sync", *at(50, ROW(2)))
    xdotool(env, "click", "--repeat", 2, "--delay", 80, 1)
    state("the entry", lambda s: s["entry"] == "1,2")
    xdotool(env, "key", "ctrl+a")
    xdotool(env, "key", "ctrl+v")
    xdotool(env, "key", "Return")
    s = state("the pasted name", lambda s: s["names"].split(",")[1] == "5A6F91")
    print("Ctrl+V pasted the desktop's Zoë as Mac Roman 5A 6F 91")

    # Return moved the entry to row 3: é types 0x8E; ж beeps, types nothing.
    state("the entry on row 3", lambda s: s["entry"] == "1,3")
    # xdotool types a character outside the keyboard map by remapping a key
    # for a moment; a program as slow as the sanitizer build reads the key
    # after the map is restored. The scripted test covers this there.
    if os.environ.get("GW_SANITIZED"):
        print("typing é and ж left to the scripted test in the sanitizer build")
        return 0
    beeps = int(s["beeps"])
    xdotool(env, "type", "--delay", 50, "é")
    xdotool(env, "type", "--delay", 50, "ж")
    state("the beep", lambda s: int(s["beeps"]) > beeps)
    xdotool(env, "key", "Return")
    state("the typed name", lambda s: s["names"].split(",")[2] == "8E")
    print("é stored as 8E; ж beeped and stored nothing")


if __name__ == "__main__":
    sys.exit(main())
