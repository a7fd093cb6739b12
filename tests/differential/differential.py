#!/usr/bin/env python3
"""Two builds on the same random configurations (configurations.py), each in
a tree that starts out the same, must agree.

Usage: differential.py --native PROGRAM --windows PROGRAM.exe [--wine WINE]
       differential.py --old DIR --new DIR [--count N] [--seed N]

Native against Windows: tolvctl natively and under Wine; the console bytes,
exit status and output files must be the same, and no mode bit of an output
under Wine may be one the native build did not give it (Wine cannot keep
every mode, and narrows those it cannot: tolvctl(1)).

Old against new: DIR holds a tolvctl and a tolvcheck (a build tree, or an
older release such as /work/baseline), and the configurations are hostile
(every kind of line end, byte-order marks, NUL bytes, long lines, near
misses, Include loops). For each, in the same tree at the same path, both
builds run tolvcheck (text, --json, --effective, --format=gnu), then tolvctl, then
tolvcheck again and --dump (text and --json) of the files tolvctl wrote;
every console byte, exit status and file must be the same. With --all it
goes on after a difference, shows the first one of each step and output,
and counts the configurations that differ in each.

Old against new, by facts (--facts): for an older build whose report was
worded otherwise on purpose. tolvctl, --effective and the exit statuses
must agree as above; of tolvcheck's runs only the JSON documents are held
against each other, and every value the old one has must stand the same in
the new one, except the messages (texts the new build may word anew). Keys
the new build adds are new facts and pass; so do findings of a kind named
with --new-finding (one the old build never makes), which are left out of
the new document, and out of its count, before it is compared. --format=gnu
is left out: the older build may not know it.

The seed is fixed; --count or TOLVCTL_DIFFERENTIAL_COUNT asks for more
configurations than the normal run's, --seed or TOLVCTL_DIFFERENTIAL_SEED
for another seed. Exit status 0 when all agree, 1 at the first
disagreement (its configuration is printed), 77 when a program is missing."""

import argparse
import json
import os
import random
import shutil
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import wine_prefix  # noqa: E402
from configurations import OUTPUTS, configuration, hostile_configuration, lay_out  # noqa: E402

DEFAULT_COUNT = 100
DEFAULT_SEED = 22
# What a disagreement shows of each output.
SHOWN = 600


def outcome(command, root, prefix, env_extra, cwd="work"):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": root, "WINEPREFIX": prefix,
           "WINEDEBUG": "-all"}
    env.update(env_extra)
    run = subprocess.run(command, cwd=os.path.join(root, cwd), env=env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=120)
    files = {}
    for folder in ("work", "mdrive/cfg"):
        for output in OUTPUTS:
            path = os.path.join(root, folder, output)
            if os.path.exists(path):
                with open(path, "rb") as handle:
                    files[folder + "/" + output] = (handle.read(),
                                                    oct(stat.S_IMODE(os.stat(path).st_mode)))
    return {"stdout": run.stdout, "stderr": run.stderr, "status": run.returncode, "files": files}


def without_modes(result):
    return dict(result, files={name: data for name, (data, _) in result["files"].items()})


def wider_under_wine(native, wine):
    """The outputs whose mode under Wine has a bit the native one lacks."""
    return [name for name, (_, mode) in wine["files"].items()
            if name in native["files"] and int(mode, 8) & ~int(native["files"][name][1], 8)]


def map_drive(prefix, root):
    link = os.path.join(prefix, "dosdevices", "m:")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.join(root, "mdrive"), link)


def print_configuration(number, seed, files, modes, env):
    print("configuration %d (seed %d) differs:" % (number, seed))
    for relative, data in sorted(files.items()):
        print("  %s: %r" % (relative, data[:SHOWN] + (b"..." if len(data) > SHOWN else b"")))
    print("  environment: %r, old modes: %r" % (env, modes))


def native_against_windows(args, count, seed):
    args.native, args.windows = os.path.abspath(args.native), os.path.abspath(args.windows)
    for program in (args.native, args.windows):
        if not os.path.exists(program):
            print("SKIPPED: %s is not built (the native leg builds it first)" % program)
            return 77
    prefix = os.environ.get("TOLVCTL_WINEPREFIX") or os.path.join(
        os.path.dirname(os.path.abspath(args.windows)), "wine-prefix")
    wine_prefix.ensure(prefix, args.wine)
    rng = random.Random(seed)
    written = 0
    narrowed = 0
    scratch = tempfile.mkdtemp(prefix="tolvctl-differential-")
    lease = wine_prefix.DriveLease(prefix)
    try:
        for number in range(count):
            files, modes, env, place = configuration(rng)
            results = []
            for leg, command in (("native", [args.native]),
                                 ("wine", [args.wine, args.windows])):
                root = os.path.join(scratch, "%d-%s" % (number, leg))
                lay_out(root, files, modes)
                map_drive(prefix, root)
                results.append(outcome(command, root, prefix, env))
            wider = wider_under_wine(*results)
            narrowed += sum(1 for name, (_, mode) in results[1]["files"].items()
                            if mode != results[0]["files"].get(name, (None, mode))[1])
            if without_modes(results[0]) != without_modes(results[1]) or wider:
                print_configuration(number, seed, files, modes, env)
                for key in ("stdout", "stderr", "status", "files"):
                    if results[0][key] != results[1][key]:
                        print("  %s natively:  %r\n  %s under Wine: %r"
                              % (key, results[0][key], key, results[1][key]))
                for name in wider:
                    print("  %s is wider under Wine" % name)
                return 1
            written += results[0]["status"] == 0
            for leg in ("native", "wine"):
                shutil.rmtree(os.path.join(scratch, "%d-%s" % (number, leg)), ignore_errors=True)
        print("%d configurations (seed %d), %d of them converted: both builds agree; %d "
              "outputs narrower under Wine, none wider" % (count, seed, written, narrowed))
        return 0
    finally:
        lease.release()
        shutil.rmtree(scratch, ignore_errors=True)


def programs_in(directory):
    """tolvctl and tolvcheck of a build directory, or None."""
    found = [os.path.abspath(os.path.join(directory, name)) for name in ("tolvctl", "tolvcheck")]
    return found if all(os.access(path, os.X_OK) for path in found) else None


def steps(tolvctl, tolvcheck, place, gnu):
    """The runs of one build on one tree, in order, each a (label, command,
    current directory relative to the root). gnu: with --format=gnu, which
    builds before it was added do not know."""
    cwd = "work"
    outputs = [os.path.join("..", place, name) for name in OUTPUTS]
    return [("tolvcheck", [tolvcheck], cwd),
            ("tolvcheck --json", [tolvcheck, "--json"], cwd),
            ("tolvcheck --effective", [tolvcheck, "--effective"], cwd)] + (
           [("tolvcheck --format=gnu", [tolvcheck, "--format=gnu"], cwd)] if gnu else []) + [
            ("tolvctl", [tolvctl], cwd),
            ("tolvcheck after tolvctl", [tolvcheck], cwd),
            ("tolvcheck --json after tolvctl", [tolvcheck, "--json"], cwd),
            ("tolvcheck --dump", [tolvcheck, "--dump"] + outputs, cwd),
            ("tolvcheck --json --dump", [tolvcheck, "--json", "--dump"] + outputs, cwd)]


def run_build(programs, root, prefix, files, modes, env, place, gnu):
    """Every step of one build in a fresh tree at `root`."""
    shutil.rmtree(root, ignore_errors=True)
    lay_out(root, files, modes)
    os.makedirs(os.path.join(prefix, "dosdevices"), exist_ok=True)
    map_drive(prefix, root)
    return [(label, outcome(command, root, prefix, env, cwd))
            for label, command, cwd in steps(programs[0], programs[1], place, gnu)]


def first_difference(label, key, was, now):
    """The first line in which two outputs differ, or both values."""
    if isinstance(was, bytes) and isinstance(now, bytes):
        old_lines, new_lines = was.split(b"\n"), now.split(b"\n")
        for number, (old, new) in enumerate(zip(old_lines + [b"(end)"], new_lines + [b"(end)"])):
            if old != new:
                return ("  %s of %s, line %d:\n    old: %r\n    new: %r"
                        % (key, label, number + 1, old[:SHOWN], new[:SHOWN]))
    return "  %s of %s:\n    old: %r\n    new: %r" % (key, label, was, now)


# The steps whose standard output --facts compares as JSON documents, and
# those whose standard output it leaves to them.
JSON_STEPS = ("tolvcheck --json", "tolvcheck --json after tolvctl", "tolvcheck --json --dump")
WORDED_STEPS = ("tolvcheck", "tolvcheck after tolvctl", "tolvcheck --dump")


def facts_left_out(old, new, new_kinds, path="$"):
    """The places where a value of the `old` document is not the same in
    `new`, messages aside: a JSON path for each."""
    if isinstance(old, dict) and isinstance(new, dict):
        if "findings" in new and new_kinds:
            kept = [f for f in new["findings"] if f.get("kind") not in new_kinds]
            new = dict(new, findings=kept,
                       findings_count=new.get("findings_count", 0) - len(new["findings"])
                       + len(kept))
        for key, value in old.items():
            if key == "message":
                continue
            if key not in new:
                yield "%s.%s (gone)" % (path, key)
            else:
                yield from facts_left_out(value, new[key], new_kinds, "%s.%s" % (path, key))
    elif isinstance(old, list) and isinstance(new, list) and len(old) == len(new):
        for index, (was, now) in enumerate(zip(old, new)):
            yield from facts_left_out(was, now, new_kinds, "%s[%d]" % (path, index))
    elif old != new:
        yield path


def same_facts(label, was, now, new_kinds):
    """For --facts: the outcome of a step with the words left aside, as
    (keys that differ, what to show of the first)."""
    keys = [key for key in ("status", "files") if was[key] != now[key]]
    if label in WORDED_STEPS:
        return keys, None
    if label not in JSON_STEPS:
        return keys + [key for key in ("stdout", "stderr") if was[key] != now[key]], None
    try:
        places = list(facts_left_out(json.loads(was["stdout"]), json.loads(now["stdout"]),
                                     new_kinds))
    except ValueError:
        places = ["(not a JSON document)"]
    if places:
        keys.append("stdout")
    return keys, places[0] if places else None


def old_against_new(args, count, seed):
    old, new = programs_in(args.old), programs_in(args.new)
    for directory, found in ((args.old, old), (args.new, new)):
        if found is None:
            print("SKIPPED: no tolvctl and tolvcheck in %s" % directory)
            return 77
    rng = random.Random(seed)
    converted = 0
    # Per step and output, the configurations that differ there (--all).
    differing = {}
    scratch = tempfile.mkdtemp(prefix="tolvctl-differential-")
    # Both builds run at the same path, so that the paths they print agree.
    root, prefix = os.path.join(scratch, "root"), os.path.join(scratch, "prefix")
    try:
        for number in range(count):
            files, modes, env, place = hostile_configuration(rng)
            before = run_build(old, root, prefix, files, modes, env, place, not args.facts)
            after = run_build(new, root, prefix, files, modes, env, place, not args.facts)
            for (label, was), (_, now) in zip(before, after):
                if was == now:
                    continue
                place = None
                if args.facts:
                    keys, place = same_facts(label, was, now, set(args.new_finding))
                else:
                    keys = [key for key in ("stdout", "stderr", "status", "files")
                            if was[key] != now[key]]
                if not keys:
                    continue
                first = all(label + " " + key not in differing for key in keys)
                if first:
                    print_configuration(number, seed, files, modes, env)
                    for key in keys:
                        print(first_difference(label, key, was[key], now[key]))
                    if place:
                        print("    first fact that differs: %s" % place)
                if not args.all:
                    return 1
                for key in keys:
                    differing.setdefault(label + " " + key, []).append(number)
            converted += dict(after)["tolvctl"]["status"] == 0
        if differing:
            print("%d hostile configurations (seed %d); they differ in:" % (count, seed))
            for where, numbers in sorted(differing.items()):
                print("  %s: %d configurations (%s)" % (
                    where, len(numbers), ", ".join(str(n) for n in numbers[:8])
                    + (", ..." if len(numbers) > 8 else "")))
            return 1
        print("%d hostile configurations (seed %d), %d of them converted: %s and %s agree%s"
              % (count, seed, converted, args.old, args.new, " by facts" if args.facts else ""))
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--native", help="native tolvctl, held against --windows")
    parser.add_argument("--windows", help="tolvctl.exe, run under --wine")
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--old", help="directory of the older tolvctl and tolvcheck")
    parser.add_argument("--new", help="directory of the newer tolvctl and tolvcheck")
    parser.add_argument("--all", action="store_true",
                        help="old against new: go on after a difference, show the first of each "
                        "kind and count them")
    parser.add_argument("--facts", action="store_true",
                        help="old against new: tolvcheck's JSON by its facts, its words aside")
    parser.add_argument("--new-finding", action="append", default=[], metavar="KIND",
                        help="with --facts: a kind of finding the old build never makes")
    parser.add_argument("--count", type=int,
                        default=int(os.environ.get("TOLVCTL_DIFFERENTIAL_COUNT", DEFAULT_COUNT)))
    parser.add_argument("--seed", type=int,
                        default=int(os.environ.get("TOLVCTL_DIFFERENTIAL_SEED", DEFAULT_SEED)))
    args = parser.parse_args()
    if args.old and args.new:
        return old_against_new(args, args.count, args.seed)
    if args.native and args.windows:
        return native_against_windows(args, args.count, args.seed)
    parser.error("give --native and --windows, or --old and --new")
    return 2


if __name__ == "__main__":
    sys.exit(main())
