#!/usr/bin/env python3
"""Checks that gridora's folders only look down.

Reads the layer order from layers.txt (beside this script) and every
#include "gridora/..." of every source and header below gridora/, tests
included. An include of a folder that is not below the including file's
folder is reported with file and line; so is a folder layers.txt does not
list. Exit status 1 when anything is reported.

Usage: layers_test.py [GRIDORA_DIR]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"gridora/([^/"]+)/[^"]*"')


def read_layers(path):
    layers = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            name = line.split("#", 1)[0].strip()
            if name:
                layers.append(name)
    return {name: rank for rank, name in enumerate(layers)}


def check(root):
    rank = read_layers(os.path.join(root, "layers.txt"))
    problems = []
    for folder, _, files in sorted(os.walk(root)):
        rel = os.path.relpath(folder, root)
        if rel == ".":
            continue
        own = rel.split(os.sep)[0]
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            shown = os.path.join("gridora", rel, name)
            if own not in rank:
                problems.append(f"{shown}: folder '{own}' is not listed in layers.txt")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(1) == own:
                        continue
                    other = m.group(1)
                    if other not in rank:
                        problems.append(f"{shown}:{number}: includes folder '{other}', which layers.txt does not list")
                    elif rank[other] > rank[own]:
                        problems.append(f"{shown}:{number}: '{own}' includes '{other}', a layer above it: {line.strip()}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layers of {os.path.join(root, 'layers.txt')}")
        return 1
    print("gridora: every include looks down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
