#!/usr/bin/env python3
"""Keeps the command reference and the name lists in docs/ in step with the code.

The command declarations (resources/*_commands.r) are the one source of each
command's number, name, parameter kinds and result kind. The reference pages
(docs/reference-gridora.md, docs/reference-wst.md) give every command a
heading and a signature line that names its parameters:

    ### 18 SetRowOptions
    `SetRowOptions(area L; multi I; ...)`           (no result)
    `TcpOpen(host S; port I; ...) : L`              (a result of kind L)

A parameter is `name KIND`, with the declaration's suffixes (`*` var, `>`
out, `{N}` repeated). The descriptions under each heading are written by hand,
once; the headings and signatures are checked against the declarations.

The colour, pattern and font names in docs/names.md sit between
`<!-- generated: WHAT -->` and `<!-- end -->` lines and are rewritten by
`update` from the resource sources and the platform's font table.

    docref.py check              exit 1 naming every difference
    docref.py update             rewrite the generated blocks of docs/names.md
    docref.py skeleton PLUGIN    print headings and signatures (parameters
                                 named p1, p2...) of the commands the
                                 reference lacks, to be filled in
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

PLUGINS = {
    "gridora": ("resources/gridora_commands.r", "docs/reference-gridora.md"),
    "WST": ("resources/wst_commands.r", "docs/reference-wst.md"),
}
NAMES_DOC = "docs/names.md"
PLACEHOLDER = re.compile(r"^p\d+$")


def read(root, rel):
    return (root / rel).read_text(encoding="utf-8")


def strlist(text, rid):
    """The quoted entries of the 'STR#' resource `rid` in a resource source."""
    m = re.search(r"resource 'STR#' %d\b[^{]*\{\s*strlist\s*\{(.*?)\}\s*\}" % rid, text, re.S)
    if not m:
        raise SystemExit("docref: no 'STR#' %d" % rid)
    body = "\n".join(line.split("#", 1)[0] if not line.strip().startswith('"') else line
                     for line in m.group(1).splitlines())
    return re.findall(r'"((?:[^"\\]|\\.)*)"', body)


DECL = re.compile(r"^(\w+)\(([^)]*)\)(?::([A-Z]))?$")


def declarations(root, rel):
    """{number: (name, [kinds], result)} from a command declaration source."""
    text = read(root, rel)
    rid = int(re.search(r"resource 'STR#' (\d+)", text).group(1))
    out = {}
    for n, entry in enumerate(strlist(text, rid), start=1):
        if not entry:
            continue
        m = DECL.match(entry)
        if not m:
            raise SystemExit("docref: %s entry %d is not a declaration: %s" % (rel, n, entry))
        kinds = [k for k in m.group(2).split(";") if k]
        out[n] = (m.group(1), kinds, m.group(3) or "")
    return out


HEADING = re.compile(r"^### (\d+) (\w+)\s*$")
SIGNATURE = re.compile(r"^`(\w+)\(([^)]*)\)(?: : ([A-Z]))?`")
PARAM = re.compile(r"^(\w+) ([A-Z](?:\*|>)?(?:\{\d+(?:@\d+)?\})?)$")


def reference_entries(text):
    """[(number, name, signature line or None, line number)] of a reference page."""
    lines = text.splitlines()
    out = []
    for i, line in enumerate(lines):
        m = HEADING.match(line)
        if not m:
            continue
        sig = None
        for follow in lines[i + 1:]:
            if follow.strip():
                sig = follow.strip()
                break
        out.append((int(m.group(1)), m.group(2), sig, i + 1))
    return out


def check_reference(plugin, decls, text, doc):
    errors = []
    seen = {}
    for number, name, sig, line in reference_entries(text):
        where = "%s:%d" % (doc, line)
        if number in seen:
            errors.append("%s: command %d is listed twice" % (where, number))
            continue
        seen[number] = name
        if number not in decls:
            errors.append("%s: %s %d %s does not exist" % (where, plugin, number, name))
            continue
        dname, dkinds, dresult = decls[number]
        if name != dname:
            errors.append("%s: command %d is %s, not %s" % (where, number, dname, name))
            continue
        m = SIGNATURE.match(sig or "")
        if not m or m.group(1) != name:
            errors.append("%s: %s has no signature line `%s(...)`" % (where, name, name))
            continue
        params = [p.strip() for p in m.group(2).split(";") if p.strip()]
        names, kinds = [], []
        for p in params:
            pm = PARAM.match(p)
            if not pm:
                errors.append("%s: %s: parameter '%s' is not 'name KIND'" % (where, name, p))
                break
            names.append(pm.group(1))
            kinds.append(pm.group(2))
        else:
            if kinds != dkinds:
                errors.append("%s: %s declares (%s) but the reference names (%s)"
                              % (where, name, ";".join(dkinds), ";".join(kinds)))
            if (m.group(3) or "") != dresult:
                errors.append("%s: %s returns %s but the reference says %s"
                              % (where, name, dresult or "nothing", m.group(3) or "nothing"))
            if len(set(names)) != len(names):
                errors.append("%s: %s names a parameter twice" % (where, name))
            if any(PLACEHOLDER.match(n) for n in names):
                errors.append("%s: %s still has placeholder parameter names" % (where, name))
    for number in sorted(set(decls) - set(seen)):
        errors.append("%s: %s %d %s is missing" % (doc, plugin, number, decls[number][0]))
    return errors


def skeleton(decls, text):
    listed = {n for n, _, _, _ in reference_entries(text)}
    out = []
    for number in sorted(set(decls) - listed):
        name, kinds, result = decls[number]
        params = "; ".join("p%d %s" % (i, k) for i, k in enumerate(kinds, start=1))
        out.append("### %d %s\n`%s(%s)%s`\n" % (number, name, name, params,
                                              " : " + result if result else ""))
    return "\n".join(out)


# -- name lists ---------------------------------------------------------------

def font_table(root):
    text = read(root, "platform/text/text.cpp")
    consts = dict(re.findall(r'const char\* const (\w+) = "([^"]+)";', text))
    rows = []
    for num, name, family in re.findall(r'\{(\d+), "([^"]+)", (\w+|"[^"]*"), ""\}', text):
        rows.append((int(num), name, family.strip('"') if family.startswith('"') else consts[family]))
    return rows


def generated_blocks(root):
    strings = read(root, "resources/gridora_strings.r")
    colours = strlist(strings, 20002)
    patterns = strlist(strings, 20003)
    blocks = {}
    blocks["colours"] = "\n".join(
        ["| entry | colour name | palette entry |", "|---|---|---|"]
        + ["| %d | %s | %d |" % (k, c, k - 1) for k, c in enumerate(colours, start=1)])
    blocks["patterns"] = "\n".join(
        ["| entry | pattern name |", "|---|---|"]
        + ["| %d | %s |" % (k, p) for k, p in enumerate(patterns, start=1)])
    blocks["fonts"] = "\n".join(
        ["| number | name | face drawn |", "|---|---|---|"]
        + ["| %d | %s | %s |" % row for row in font_table(root)])
    return blocks


BLOCK = re.compile(r"(<!-- generated: (\w+) -->\n)(.*?)(^<!-- end -->)", re.S | re.M)


def check_names(root, text, doc):
    want = generated_blocks(root)
    found = {m.group(2): m.group(3) for m in BLOCK.finditer(text)}
    errors = []
    for what, body in want.items():
        if what not in found:
            errors.append("%s: no generated block '%s'" % (doc, what))
        elif found[what].strip() != body:
            errors.append("%s: the '%s' list differs from the sources (run tools/docref.py update)"
                          % (doc, what))
    return errors


def update_names(root):
    path = root / NAMES_DOC
    want = generated_blocks(root)
    text = BLOCK.sub(lambda m: m.group(1) + want.get(m.group(2), m.group(3).rstrip("\n")) + "\n"
                     + m.group(4),
                     path.read_text(encoding="utf-8"))
    path.write_text(text, encoding="utf-8")


def check(root):
    errors = []
    for plugin, (decl, doc) in PLUGINS.items():
        path = root / doc
        if not path.exists():
            errors.append("%s: missing" % doc)
            continue
        errors += check_reference(plugin, declarations(root, decl), read(root, doc), doc)
    errors += check_names(root, read(root, NAMES_DOC), NAMES_DOC)
    return errors


def main(argv):
    root = ROOT
    if len(argv) >= 3 and argv[1] == "--root":
        root = pathlib.Path(argv[2])
        argv = argv[:1] + argv[3:]
    cmd = argv[1] if len(argv) > 1 else ""
    if cmd == "check":
        errors = check(root)
        for e in errors:
            print(e)
        if errors:
            return 1
        print("docref: the reference lists every declared command; the name lists match")
        return 0
    if cmd == "update":
        update_names(root)
        return 0
    if cmd == "skeleton" and len(argv) == 3 and argv[2] in PLUGINS:
        decl, doc = PLUGINS[argv[2]]
        path = root / doc
        print(skeleton(declarations(root, decl), path.read_text() if path.exists() else ""))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
