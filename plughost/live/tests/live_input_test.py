#!/usr/bin/env python3
"""What a person does in live windows, with real input from xdotool on a
private Xvfb display (plughost --show run live_input.lua; see the script for
the two windows):

- a pop-up cell: the press opens the list, which appears on screen (kept
  within the window) while the plug-in tracks the mouse, and the release on
  its fourth item stores 50;
- the sort editor: a command-click (Ctrl) on the header opens the dialog in
  a window of its own; a double click on the first column adds it as a key
  and a click on OK sorts (event -6);
- a row dragged from one window and released over a grid of the other, which
  takes it (row 3 there, source row 2);
- the grow box of the second window, dragged 40 by 20 pixels inwards: the
  window on screen shrinks to match.

Every wait polls the script's state file or the screen against a generous
deadline. Exits 77 (skipped) only when Xvfb or the tools cannot run.

usage: live_input_test.py PLUGHOST GRIDORA_MODULE SCRIPT [SCALE]
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from xsession import SKIP, capture, stop, with_one_retry, fail, missing_tools, read_state, wait_for, window_geometry, xdotool, xvfb

ROW = lambda r: 28 + 15 * (r - 1) + 7        # middle of row r of Items (window 1)
TARGET_ROW = lambda r: 18 + 15 * (r - 1) + 7  # middle of row r of Target (window 2)


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__)
        return 2
    plughost, gridora, script = sys.argv[1:4]
    scale = int(sys.argv[4]) if len(sys.argv) == 5 else 1
    tool = missing_tools("xdotool", "xwd")
    if tool:
        print("SKIP: %s is not installed (tools/apt-packages lists it)" % tool)
        return SKIP
    return with_one_retry(lambda: session(plughost, gridora, script, scale))


def session(plughost, gridora, script, scale):
    out = tempfile.mkdtemp(prefix="live_input_")
    host = None
    # Room for both windows side by side at the scale.
    with xvfb("%dx%d" % (1024 * scale, 768 * scale)) as env:
        if env is None:
            return SKIP
        try:
            # The drag library is found below the folder the host runs in.
            host = subprocess.Popen([plughost, "--no-default", "--plugin", gridora, "--show", "--scale", str(scale),
                                     "run", script, out],
                                    cwd=os.path.dirname(gridora), env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True)
            drive(env, os.path.join(out, "state"), scale)
            return 0
        finally:
            if host and host.poll() is None:
                stop(host)
                print("plughost was stopped")
            if host:
                print("plughost (status %d) said:\n%s" % (host.returncode, host.stdout.read()))
            shutil.rmtree(out, ignore_errors=True)


def drive(env, state_path, scale):
    wid1, x1, y1, _, _ = window_geometry(env, "Live input")
    wid2, x2, y2, w2, h2 = window_geometry(env, "Live target")
    first = wait_for("the state", lambda: read_state(state_path))

    def at(x, y, px, py):
        """The screen point of a window's point (px, py)."""
        return str(x + px * scale + scale // 2), str(y + py * scale + scale // 2)

    def state(what, test):
        try:
            return wait_for(what, lambda: (s := read_state(state_path)) and test(s) and s)
        except SystemExit:
            print("the script's last state: %s" % read_state(state_path))
            raise

    # A pop-up cell: the list is drawn over the window while the press lasts
    # (the plug-in is inside its tracking loop), and the release chooses.
    # Row 4's list would run past the window's bottom: it opens moved up to
    # 5 pixels above it (items 61..125 rather than 80..144), so 40 pixels
    # below the press is its fourth item.
    menu = (x1 + 240 * scale, y1 + 60 * scale, 60 * scale, 66 * scale)
    # The window is drawn: two captures in a row agree.
    before = wait_for("the window drawn",
                      lambda: (c := capture(env["DISPLAY"], *menu)) == capture(env["DISPLAY"], *menu) and c)
    xdotool(env, "mousemove", "--sync", *at(x1, y1, 252, ROW(4)))
    xdotool(env, "mousedown", 1)
    wait_for("the pop-up on screen", lambda: capture(env["DISPLAY"], *menu) != before)
    xdotool(env, "mousemove", "--sync", *at(x1, y1, 252, ROW(4) + 40))
    xdotool(env, "mouseup", 1)
    state("the choice", lambda s: s["qty"] == "10,20,30,50")
    print("a pop-up choice by the mouse stored 50")

    # The sort editor, from a command-click on the header.
    xdotool(env, "windowfocus", "--sync", wid1)
    xdotool(env, "mousemove", "--sync", *at(x1, y1, 50, 18))
    xdotool(env, "keydown", "ctrl")
    xdotool(env, "click", 1)
    xdotool(env, "keyup", "ctrl")
    _, xd, yd, _, _ = window_geometry(env, "Sort")
    s = state("the dialog's items", lambda s: "dialog_columns" in s)
    top, left, _, right = map(int, s["dialog_columns"].split(","))
    xdotool(env, "mousemove", "--sync", *at(xd, yd, (left + right) // 2 - 10, top + 8))
    xdotool(env, "click", "--repeat", 2, "--delay", 100, 1)
    state("a key", lambda s: s.get("dialog_keys") == "1")
    top, left, bottom, right = map(int, s["dialog_ok"].split(","))
    xdotool(env, "mousemove", "--sync", *at(xd, yd, (left + right) // 2, (top + bottom) // 2))
    xdotool(env, "click", 1)
    s = state("the sort", lambda s: "dialog_ok" not in s and s["order"] != first["order"])
    if (s["order"], s["names"], s["qty"], s["event"]) != ("1", "apple,fig,kiwi,pear", "20,30,50,10", "-6"):
        fail("after OK: order %s, names %s, qty %s, event %s" % (s["order"], s["names"], s["qty"], s["event"]))
    print("the sort editor, opened and answered by the mouse, sorted by Name")

    # A row dragged to the other window: the press first reaches the area
    # (the drag waits for the pointer to move), then the pointer travels.
    xdotool(env, "mousemove", "--sync", *at(x1, y1, 50, ROW(2)))
    downs = int(read_state(state_path)["downs"])
    xdotool(env, "mousedown", 1)
    state("the press", lambda s: int(s["downs"]) > downs)
    for k in range(1, 9):
        sx, sy = at(x1, y1, 50, ROW(2))
        tx, ty = at(x2, y2, 50, TARGET_ROW(3))
        xdotool(env, "mousemove", "--sync", int(sx) + (int(tx) - int(sx)) * k // 8,
                int(sy) + (int(ty) - int(sy)) * k // 8)
    xdotool(env, "mouseup", 1)
    state("the drop", lambda s: s["drop"] == "1,3,2")
    print("a row dragged between the windows landed on row 3 of the other")

    # The grow box: the window on screen follows the size the area asked for.
    xdotool(env, "mousemove", "--sync", *at(x2, y2, 292, 192))
    xdotool(env, "mousedown", 1)
    xdotool(env, "mousemove", "--sync", *at(x2, y2, 252, 172))
    xdotool(env, "mouseup", 1)
    state("the new size", lambda s: s["size2"] == "260,180")
    wait_for("the window on screen to shrink",
             lambda: window_geometry(env, "Live target")[3:] == (260 * scale, 180 * scale))
    print("the grow box resized the window on screen")


if __name__ == "__main__":
    sys.exit(main())
