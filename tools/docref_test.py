"""The reference checker catches each way a reference can drift from the declarations."""
import unittest

import docref

DECLS = {3: ("SetThing", ["L", "I"], ""), 4: ("GetThing", ["L", "I>{2}"], "L")}

GOOD = """
### 3 SetThing
`SetThing(area L; value I)`

### 4 GetThing
`GetThing(area L; pair I>{2}) : L`
"""


def errors(text):
    return docref.check_reference("demo", DECLS, text, "ref.md")


class CheckReference(unittest.TestCase):
    def test_matching_reference_passes(self):
        self.assertEqual(errors(GOOD), [])

    def test_each_drift_is_named(self):
        cases = [
            ("a command missing", GOOD.replace("### 3 SetThing\n`SetThing(area L; value I)`", ""),
             "demo 3 SetThing is missing"),
            ("a command that does not exist", GOOD + "\n### 9 Ghost\n`Ghost()`\n",
             "demo 9 Ghost does not exist"),
            ("a wrong name for the number", GOOD.replace("### 3 SetThing", "### 3 SetThings"),
             "command 3 is SetThing, not SetThings"),
            ("a parameter too many", GOOD.replace("value I)", "value I; extra L)"),
             "SetThing declares (L;I) but the reference names (L;I;L)"),
            ("a kind that differs", GOOD.replace("pair I>{2}", "pair I{2}"),
             "GetThing declares (L;I>{2}) but the reference names (L;I{2})"),
            ("a result that differs", GOOD.replace(") : L`", ")`"),
             "GetThing returns L but the reference says nothing"),
            ("a placeholder name", GOOD.replace("value I", "p2 I"),
             "SetThing still has placeholder parameter names"),
            ("no signature line", GOOD.replace("`SetThing(area L; value I)`", "Sets a thing."),
             "SetThing has no signature line"),
            ("a parameter without a kind", GOOD.replace("value I", "value"),
             "parameter 'value' is not 'name KIND'"),
        ]
        for what, text, want in cases:
            with self.subTest(what):
                got = errors(text)
                self.assertTrue(any(want in e for e in got), "%s: %s" % (what, got))

    def test_skeleton_lists_only_missing_commands(self):
        text = GOOD.replace("### 4 GetThing\n`GetThing(area L; pair I>{2}) : L`", "")
        self.assertEqual(docref.skeleton(DECLS, text).strip(),
                         "### 4 GetThing\n`GetThing(p1 L; p2 I>{2}) : L`")


class Declarations(unittest.TestCase):
    def test_reads_numbers_names_kinds_and_results(self):
        decls = docref.declarations(docref.ROOT, "resources/wst_commands.r")
        self.assertEqual(decls[8], ("TcpReceive", ["L", "T*", "I", "L", "I", "S", "L"], "L"))
        decls = docref.declarations(docref.ROOT, "resources/gridora_commands.r")
        self.assertNotIn(1, decls)
        self.assertEqual(decls[35], ("GetColumnWidths", ["L", "I", "I", "I>{255@3}"], ""))


if __name__ == "__main__":
    unittest.main()
