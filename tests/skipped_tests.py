#!/usr/bin/env python3
"""Prints the reason of every skipped test of the last ctest run in a build
tree: the lines of a test's output that start with "SKIPPED:" (a check that
cannot run here) or "SKIP " (an end-to-end case that does not apply to the
leg). ctest itself only says "Skipped".

Usage: skipped_tests.py BUILD_DIR [LABEL]
Reads BUILD_DIR/Testing/Temporary/LastTest.log, or the .tmp file that ctest
writes while it still runs; prints nothing when there is no log. Always
exits 0, so that a missing log never fails a test run."""

import os
import re
import sys

TEST_START = re.compile(r"^\d+/\d+ Testing: (.+)$")
REASON = re.compile(r"^(SKIPPED: |SKIP )")


def skipped(log_lines):
    """(test name, reason line) for each reason line in a test's output."""
    name = None
    in_output = False
    for line in log_lines:
        start = TEST_START.match(line)
        if start:
            name, in_output = start.group(1), False
        elif line == "Output:":
            in_output = True
        elif line == "<end of output>":
            in_output = False
        elif in_output and name and REASON.match(line):
            yield name, line


def main():
    temporary = os.path.join(sys.argv[1], "Testing", "Temporary")
    label = sys.argv[2] if len(sys.argv) > 2 else ""
    for log in ("LastTest.log.tmp", "LastTest.log"):
        path = os.path.join(temporary, log)
        if os.path.isfile(path):
            break
    else:
        return 0
    with open(path, encoding="utf-8", errors="replace") as handle:
        found = list(skipped(handle.read().splitlines()))
    if found:
        print("Skipped%s, with the reasons:" % ((" on " + label) if label else ""))
        for name, reason in found:
            print("  %s: %s" % (name, reason))
    return 0


if __name__ == "__main__":
    sys.exit(main())
