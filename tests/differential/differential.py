#!/usr/bin/env python3
"""The two builds side by side: random configurations, each converted by the
native program and by the Windows program under Wine in trees that start
out the same, must give the same console bytes, exit status, output files
and mode bits of those files.

Usage: differential.py --native PROGRAM --windows PROGRAM.exe [--wine WINE]
The seed is fixed; TOLVCTL_DIFFERENTIAL_COUNT asks for more configurations
than the normal run's, TOLVCTL_DIFFERENTIAL_SEED for another seed. Exit
status 0 when all agree, 1 at the first disagreement (its configuration is
printed), 77 when a program is missing."""

import argparse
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

DEFAULT_COUNT = 100
DEFAULT_SEED = 22
OUTPUTS = ("Tolvane.Prm", "Mail.Sys")
# Wine can keep these modes exactly; others it narrows (a documented
# difference), so the old outputs get one of them.
OLD_MODES = (0o600, 0o644)
DIRECTORIES = ["mail/netmail", "mail/inbound", "mail/Hold", "Mail Box", "cfg", "cfg/inc",
               "a.b", "deep/er/still"]
WORDS = ["mail", "MAIL", "netmail", "inbound", "hold", "cfg", "Mail Box", "a.b", "deep",
         "er", "still", "missing", ".", "..", "inc", "x*", "y?", "con", "nul.txt"]
KEYWORDS = ["System", "Sysop", "Address", "Aka", "Point", "Zone", "Boss", "PrivateNet",
            "NetMail", "NetFile", "Hold", "Include"]


# A setup that converts, which the random lines after it may spoil.
COMPLETE = ["System Differential", "Sysop Jane Sysop", "Address 2:250/301",
            "NetMail m:\\mail\\netmail", "NetFile m:\\mail\\inbound", "Hold m:\\mail\\hold"]


def existing_directory(rng):
    name = rng.choice(DIRECTORIES)
    name = "".join(c.upper() if rng.random() < 0.3 else c for c in name)
    separator = rng.choice(["\\", "/"])
    return (rng.choice(["m:\\", "M:/", "m:", "\\"]) + name.replace("/", separator)
            + rng.choice(["", "\\", " ", "/"]))


def directory_value(rng):
    if rng.random() < 0.5:
        return existing_directory(rng)
    start = rng.choice(["m:\\", "M:/", "\\", "", "m:", "q:\\", "..\\", "./"])
    parts = [rng.choice(WORDS) for _ in range(rng.randrange(0, 4))]
    separator = rng.choice(["\\", "/"])
    value = start + separator.join(parts)
    return value + rng.choice(["", "", "\\", "/", " ", "\t", "\\\\", ". "])


def address_value(rng):
    numbers = [str(rng.choice([0, 1, 2, 250, 301, 65535, 70000, -1, rng.randrange(99999)]))
               for _ in range(4)]
    forms = ["%s:%s/%s.%s", "%s:%s/%s", "%s/%s", "%s", "%s:%s", "x%s", "%s:%s/%s.%sjunk"]
    form = rng.choice(forms)
    return form % tuple(numbers[:form.count("%s")])


def value_of(rng, keyword, includes):
    if keyword in ("NetMail", "NetFile", "Hold"):
        return directory_value(rng)
    if keyword in ("Address", "Aka", "Point", "Boss"):
        return address_value(rng)
    if keyword in ("Zone", "PrivateNet"):
        return rng.choice(["0", "1", "2", "250", "65536", "-3", "x", ""])
    if keyword == "Include":
        return rng.choice(includes + ["missing.inc", "m:\\cfg\\inc\\a.inc", "cfg\\inc\\A.INC"])
    return rng.choice(["Jane Sysop", "", "  Blanks  ", "Caf\xe9 M\xe4il", "x" * 90])


def line(rng, includes):
    keyword = rng.choice(KEYWORDS)
    spelled = rng.choice([keyword, keyword.upper(), keyword.lower()])
    glue = rng.choice([" ", "  ", "\t", " \t", ""])
    text = spelled + glue + value_of(rng, keyword, includes)
    if rng.random() < 0.05:
        text = rng.choice([";", " ", "#", ""]) + text
    if rng.random() < 0.02:
        text += "z" * rng.randrange(250, 300)
    return text


def configuration(rng):
    """The files of one case: relative path under the root -> bytes."""
    includes = ["a.inc", "B.Inc"]
    files = {}
    with_tolvane = rng.random() < 0.3
    place = "mdrive/cfg/" if with_tolvane else "work/"
    names = ["Tolvane.Evt", "Tolvane.Cfg"] + includes
    for name in names:
        if name != "Tolvane.Cfg" and rng.random() < 0.3:
            continue
        lines = [line(rng, includes) for _ in range(rng.randrange(0, 6))]
        if name == "Tolvane.Cfg" and rng.random() < 0.75:
            lines = COMPLETE + lines
        end = rng.choice(["\n", "\r\n", "\n", "\r"])
        text = end.join(lines) + rng.choice([end, "", end + "\x1a trailing"])
        folder = place if name.startswith("Tolvane") else rng.choice([place, "mdrive/cfg/inc/"])
        files[folder + name] = text.encode("latin-1")
    for output in OUTPUTS:
        if rng.random() < 0.4:
            files[place + output] = b"an older " + output.encode() + b"\n"
    modes = {place + output: rng.choice(OLD_MODES) for output in OUTPUTS
             if place + output in files}
    env = {"TOLVANE": rng.choice(["m:\\cfg", "M:/CFG/", "m:\\cfg\\ "])} if with_tolvane else {}
    return files, modes, env, place


def lay_out(root, files, modes):
    for directory in DIRECTORIES:
        os.makedirs(os.path.join(root, "mdrive", directory), exist_ok=True)
    os.makedirs(os.path.join(root, "work"), exist_ok=True)
    for relative, data in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(data)
    for relative, mode in modes.items():
        os.chmod(os.path.join(root, relative), mode)


def outcome(command, root, prefix, env_extra):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": root, "WINEPREFIX": prefix,
           "WINEDEBUG": "-all"}
    env.update(env_extra)
    run = subprocess.run(command, cwd=os.path.join(root, "work"), env=env,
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


def map_drive(prefix, root):
    link = os.path.join(prefix, "dosdevices", "m:")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.join(root, "mdrive"), link)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--wine", default="wine")
    args = parser.parse_args()
    args.native, args.windows = os.path.abspath(args.native), os.path.abspath(args.windows)
    for program in (args.native, args.windows):
        if not os.path.exists(program):
            print("SKIPPED: %s is not built (the native leg builds it first)" % program)
            return 77
    count = int(os.environ.get("TOLVCTL_DIFFERENTIAL_COUNT", DEFAULT_COUNT))
    seed = int(os.environ.get("TOLVCTL_DIFFERENTIAL_SEED", DEFAULT_SEED))
    prefix = os.environ.get("TOLVCTL_WINEPREFIX") or os.path.join(
        os.path.dirname(os.path.abspath(args.windows)), "wine-prefix")
    wine_prefix.ensure(prefix, args.wine)
    rng = random.Random(seed)
    written = 0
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
            if results[0] != results[1]:
                print("configuration %d (seed %d) differs:" % (number, seed))
                for relative, data in sorted(files.items()):
                    print("  %s: %r" % (relative, data))
                print("  environment: %r, old modes: %r" % (env, modes))
                for key in ("stdout", "stderr", "status", "files"):
                    if results[0][key] != results[1][key]:
                        print("  %s natively:  %r\n  %s under Wine: %r"
                              % (key, results[0][key], key, results[1][key]))
                return 1
            written += results[0]["status"] == 0
            for leg in ("native", "wine"):
                shutil.rmtree(os.path.join(scratch, "%d-%s" % (number, leg)), ignore_errors=True)
        print("%d configurations (seed %d), %d of them converted: both builds agree"
              % (count, seed, written))
        return 0
    finally:
        lease.release()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
