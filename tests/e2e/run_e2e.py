#!/usr/bin/env python3
"""Runs one end-to-end case, or lists them all (for ctest)."""

import argparse
import glob
import importlib
import os
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import e2e  # noqa: E402

# The exit status of a run whose every case was skipped; ctest's
# SKIP_RETURN_CODE reports it as Skipped.
SKIPPED = 77


def load_cases():
    cases = {}
    for path in sorted(glob.glob(os.path.join(HERE, "cases_*.py"))):
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        for case in module.CASES:
            if case.name in cases:
                raise SystemExit("duplicate case name %s" % case.name)
            if case.timeout < e2e.MIN_TIMEOUT:
                raise SystemExit("%s: a time bound under %g s fails on a loaded machine"
                                 % (case.name, e2e.MIN_TIMEOUT))
            cases[case.name] = case
    return cases


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--program")
    parser.add_argument("--check-program")
    parser.add_argument("--emulator", default="")
    parser.add_argument("--source-dir", default=os.path.dirname(os.path.dirname(HERE)))
    parser.add_argument("--case", action="append", default=[])
    parser.add_argument("--sanitized", action="store_true",
                        help="the programs are built with the sanitizers: no time bounds")
    args = parser.parse_args()

    cases = load_cases()
    if args.list:
        print("\n".join(cases))
        return 0
    os.environ["TOLVCTL_SOURCE_DIR"] = args.source_dir
    leg = e2e.Leg(os.path.abspath(args.program), args.emulator.split(";") if args.emulator else [],
                  os.path.abspath(args.check_program) if args.check_program else None,
                  args.sanitized)
    os.environ["TOLVCTL_E2E_LEG"] = leg.name
    if leg.emulator:
        # The Wine prefix of the cases, for the helpers that run Wine themselves.
        os.environ["TOLVCTL_WINEPREFIX"] = leg.wine_prefix
    # For the cases that measure memory, which the sanitizers multiply.
    os.environ["TOLVCTL_E2E_SANITIZED"] = "1" if args.sanitized else ""
    if leg.check_program:
        os.environ["TOLVCTL_CHECK_PROGRAM"] = leg.check_program
    names = args.case or list(cases)
    failed = 0
    skipped = 0
    for name in names:
        case = cases[name]
        if leg.name in case.skip_on:
            print("SKIP %s on %s: %s" % (name, leg.name, case.skip_on[leg.name]))
            skipped += 1
            continue
        try:
            e2e.run_case(case, leg)
            print("PASS %s" % name)
        except Exception:  # report every kind of failure as the case's own
            failed += 1
            print("FAIL %s (%s leg)" % (name, leg.name))
            traceback.print_exc()
    if failed:
        return 1
    return SKIPPED if names and skipped == len(names) else 0


if __name__ == "__main__":
    sys.exit(main())
