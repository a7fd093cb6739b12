#!/usr/bin/env python3
"""Prints every test that the last ctest run in a build tree reported as
Skipped, each with its reason: the lines of its output that start with
"SKIPPED: " (a check that cannot run here) or "SKIP " (an end-to-end case
that does not apply to the leg). ctest itself only says "Skipped".

Usage: skipped_tests.py BUILD_DIR [LABEL]
       skipped_tests.py --lines LEG BUILD_DIR   one line a skip: "LEG: test: reason"
       skipped_tests.py --count FILE            the skips of such lines, counted by reason
Reads BUILD_DIR/ctest-junit.xml, which the test presets have ctest write
and which names the tests ctest reported as Skipped. Without it (a run
without the presets) it reads the run's log, where a test that skips is one
that printed a reason: every skip here both prints its reason and exits as
skipped. Prints nothing when there is neither; always exits 0, so that a
missing file never fails a test run."""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

REASON = re.compile(r"^(SKIPPED: |SKIP )")
# What a reason says without the test's own name: "SKIP case on leg: why".
BARE_REASON = re.compile(r"^(?:SKIPPED: |SKIP \S+ on \S+: )?(.*)$")
TEST_START = re.compile(r"^\d+/\d+ Testing: (.+)$")


def reasons_in(output):
    return [line for line in output.splitlines() if REASON.match(line)]


def from_junit(path):
    """(test name, [reasons]) for each test that ctest reported as Skipped."""
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        if case.find("skipped") is not None:
            yield case.get("name"), reasons_in(case.findtext("system-out") or "")


def from_log(lines):
    """(test name, [reasons]) for each test whose output gave a reason."""
    name, output, in_output = None, [], False
    for line in lines:
        start = TEST_START.match(line)
        if start:
            name, output, in_output = start.group(1), [], False
        elif line == "Output:":
            in_output = True
        elif line == "<end of output>":
            in_output = False
            found = reasons_in("\n".join(output))
            if name and found:
                yield name, found
        elif in_output:
            output.append(line)


def skipped(build):
    junit = os.path.join(build, "ctest-junit.xml")
    if os.path.isfile(junit):
        try:
            return list(from_junit(junit))
        except ElementTree.ParseError:
            pass
    temporary = os.path.join(build, "Testing", "Temporary")
    for log in ("LastTest.log.tmp", "LastTest.log"):
        path = os.path.join(temporary, log)
        if os.path.isfile(path):
            with open(path, encoding="utf-8", errors="replace") as handle:
                return list(from_log(handle.read().splitlines()))
    return []


def count(path):
    """The lines of a --lines file grouped by reason, most common first, each
    with the legs it was met on."""
    legs, tests = {}, {}
    with open(path, encoding="utf-8", errors="replace") as handle:
        for line in handle.read().splitlines():
            leg, _, rest = line.partition(": ")
            test, _, reason = rest.partition(": ")
            why = BARE_REASON.match(reason).group(1)
            tests[why] = tests.get(why, 0) + 1
            legs.setdefault(why, [])
            if leg not in legs[why]:
                legs[why].append(leg)
    for why in sorted(tests, key=lambda key: (-tests[key], key)):
        print("  %4d  %s  [%s]" % (tests[why], why, ", ".join(legs[why])))


def main():
    if sys.argv[1:2] == ["--lines"]:
        for name, reasons in skipped(sys.argv[3]):
            for reason in reasons or ["no reason given"]:
                print("%s: %s: %s" % (sys.argv[2], name, reason))
        return 0
    if sys.argv[1:2] == ["--count"]:
        count(sys.argv[2])
        return 0
    label = sys.argv[2] if len(sys.argv) > 2 else ""
    found = skipped(sys.argv[1])
    if found:
        print("Skipped%s, with the reasons:" % ((" on " + label) if label else ""))
        for name, reasons in found:
            print("  %s: %s" % (name, "; ".join(reasons) or "no reason given"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
