#!/usr/bin/env python3
"""Runs every ```lua block of a Markdown page, each on its own, as a reader would.

    docblocks.py PLUGHOST PAGE.md OUTDIR

Each block is written to OUTDIR/blockN.lua (N counts the page's Lua blocks
from 1) and run as `PLUGHOST run blockN.lua` with OUTDIR as the current
folder, so pictures a block writes land in the build folder. A block whose
first line is `-- (fragment)` is deliberately partial and is not run. The
page fails when any block fails (a Lua error, a non-zero exit or more than
120 seconds); the report names the block's first line in the page.
"""
import os
import pathlib
import re
import subprocess
import sys

FENCE = re.compile(r"^```lua\s*$")
FRAGMENT = "-- (fragment)"


def blocks(text):
    """[(line number of the block's first line, source)] of the page's Lua blocks."""
    out, lines, i = [], text.splitlines(), 0
    while i < len(lines):
        if FENCE.match(lines[i]):
            start, body = i + 2, []
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i])
                i += 1
            out.append((start, "\n".join(body) + "\n"))
        i += 1
    return out


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    plughost, page, outdir = os.path.abspath(argv[1]), pathlib.Path(argv[2]), pathlib.Path(argv[3])
    outdir.mkdir(parents=True, exist_ok=True)
    # The grid plug-in looks for the drag library in WIN4DX below the current
    # folder (as from build/bin): the page's folder gets a link to it.
    drag = pathlib.Path(plughost).parent / "WIN4DX"
    link = outdir / "WIN4DX"
    if drag.is_dir() and not link.exists():
        link.symlink_to(drag, target_is_directory=True)
    env = dict(os.environ, MAC_MOVING_BLOCKS="1")
    failed = ran = skipped = 0
    for n, (line, source) in enumerate(blocks(page.read_text(encoding="utf-8")), start=1):
        if source.lstrip().startswith(FRAGMENT):
            skipped += 1
            continue
        script = outdir / ("block%d.lua" % n)
        script.write_text(source, encoding="utf-8")
        ran += 1
        try:
            r = subprocess.run([plughost, "run", script.name], cwd=outdir, env=env,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               timeout=120)
            ok, output = r.returncode == 0, r.stdout + r.stderr
            why = "exit status %d" % r.returncode
        except subprocess.TimeoutExpired as e:
            ok, output, why = False, "%s%s" % (e.stdout or "", e.stderr or ""), "timed out"
        if not ok:
            failed += 1
            print("%s:%d: block %d failed (%s)\n%s" % (page, line, n, why, output.rstrip()))
    print("%s: %d blocks ran, %d fragments; %d passed, %d failed"
          % (page.name, ran, skipped, ran - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
