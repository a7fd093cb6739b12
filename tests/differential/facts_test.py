"""differential.py --facts: which differences between an old and a new JSON
report are new words or new facts, and which are changed facts."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from differential import facts_left_out  # noqa: E402

OLD = {"settings": [{"name": "Zone", "value": "2", "origin": {"line": 3}}],
       "findings": [{"kind": "near_keyword", "line": 4, "message": "Zoen?"}],
       "findings_count": 1}


def changed(**parts):
    new = {key: value for key, value in OLD.items()}
    new.update(parts)
    return new


FINDING = {"kind": "near_keyword", "line": 4, "message": "Zoen is not a keyword"}
NEW_KIND = {"kind": "relative_directory", "line": 9, "message": "relative"}


class FactsLeftOut(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("the same document", OLD, []),
            ("a message worded anew", changed(findings=[FINDING]), []),
            ("a key the new build adds", changed(first_to_fix="Zone"), []),
            ("a value that changed",
             changed(settings=[{"name": "Zone", "value": "3", "origin": {"line": 3}}]),
             ["$.settings[0].value"]),
            ("a key that is gone", changed(settings=[{"name": "Zone", "value": "2"}]),
             ["$.settings[0].origin (gone)"]),
            ("a finding more", changed(findings=[FINDING, FINDING], findings_count=2),
             ["$.findings", "$.findings_count"]),
            ("a finding of a new kind, with its count",
             changed(findings=[FINDING, NEW_KIND], findings_count=2), []),
            ("a finding of a new kind in place of an old one",
             changed(findings=[NEW_KIND], findings_count=1), ["$.findings", "$.findings_count"]),
        ]
        for name, new, places in cases:
            with self.subTest(name):
                self.assertEqual(list(facts_left_out(OLD, new, {"relative_directory"})), places)


if __name__ == "__main__":
    unittest.main()
