"""tolvcheck --effective: on random configurations the view, converted
alone as Tolvane.Cfg in a configuration directory with nothing else in it,
gives Tolvane.Prm and Mail.Sys byte for byte as the whole configuration
does; and the view on the fixed cases shows what it keeps and why."""

import os
import random
import re

from e2e import ADDRESSES, Case, DIRECTORY_VALUES, RANDOM_DIRS as DIRS, native_text, random_line

CASES_COUNT = 50
# Each case converts several configurations in turn in its one tree; a
# start of Wine costs far more than a native one.
CONFIGURATIONS_PER_CASE = {"native": 6, "wine": 1}
OUTPUTS = ("Tolvane.Prm", "Mail.Sys")
# Where the configuration is, and the environment that puts it there.
PLACES = [("", {}), ("mdrive/cfg/", {"TOLVANE": "m:\\cfg"}),
          ("", {"TOLVANE": "m:\\cfg"})]  # TOLVANE set, but Tolvane.Cfg is here

EXTRA = ["Zone 3", "Zone 0", "Zone 2", "Boss 2:203/411", "Boss 250/300", "Boss x",
         "PrivateNet 77", "System Jane\r", "Sysop \tTab ", "Hold m:\\mail\\hold\0 rest",
         "NetMail " + "n" * 260, "SystemOperator Jim", "Addresses 1:2/3", "Aka3:3/3"]


def effective_line(rng, includes):
    roll = rng.random()
    if roll < 0.15:
        return rng.choice(EXTRA)
    if roll < 0.25:
        return rng.choice(["Address", "Aka", "Point"]) + " " + rng.choice(ADDRESSES)
    if roll < 0.3:
        return rng.choice(["NetMail", "NetFile", "Hold"]) + " " + rng.choice(DIRECTORY_VALUES)
    return random_line(rng, includes)


def configuration(rng, folder):
    includes = ["One.Inc", "Two.Inc", "Missing.Inc", "Tolvane.Cfg", "m:\\cfg\\One.Inc"]
    complete_tail = ["System S", "Sysop O", "NetMail m:\\mail\\netmail",
                     "NetFile m:\\mail\\inbound", "Hold m:\\mail\\hold"]
    files = {}
    names = ["Tolvane.Cfg", "One.Inc", "Two.Inc"] + (["Tolvane.Evt"] if rng.random() < 0.6 else [])
    for name in names:
        lines = [effective_line(rng, includes) for _ in range(rng.randrange(0, 20))]
        if name == "Tolvane.Cfg" and rng.random() < 0.6:
            lines += complete_tail
        # Some addresses more than the table holds, now and then.
        if rng.random() < 0.05:
            lines += ["Aka 2:250/%d" % n for n in range(20)]
        text = "".join(line + rng.choice(["\n", "\r\n", "\r\r\n"]) for line in lines)
        if rng.random() < 0.1:
            text = text.rstrip("\r\n")  # a last line without its line end
        files[folder + name] = text.encode("latin-1")
    return files


def clear_files(root):
    for folder, _, names in os.walk(root):
        for name in names:
            os.remove(os.path.join(folder, name))


def lay_out(root, files):
    clear_files(root)
    for relative, data in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(data)


def outputs(result, folder):
    return {name: result.read(folder + name) if result.exists(folder + name) else None
            for name in OUTPUTS}


ORIGIN = re.compile(rb"; .+:\d+(, |$)")


def check_shape(view, stopped):
    """Each line of the view is a comment, or a keyword line after the
    comment that names where it was read; no Include is left."""
    lines = view.replace(b"\r\n", b"\n").split(b"\n")
    assert lines[-1] == b"", "the view does not end in a line end"
    previous = b""
    for line in lines[:-1]:
        if line and not line.startswith(b";"):
            assert ORIGIN.match(previous), "line %r without its origin before it" % line
            assert not line.lower().startswith(b"include"), "an Include is left: %r" % line
        previous = line
    if stopped:
        assert lines[-2].startswith(STOP), lines[-2]


SUMMARY_LINE = re.compile(
    rb"(System: |Sysop:  |Net Mailpath |Net Filepath |Address \d+:\d+/\d+\.\d+\r$)")
STOP = b"; tolvctl stops here: "


def summary_lines(stdout):
    """tolvctl's summary of the record, without the warnings around it."""
    return [line for line in stdout.split(b"\n") if SUMMARY_LINE.match(line)]


def round_trip(result, files, folder):
    lay_out(result.root, files)
    view = result.run("tolvcheck", ["--effective"])
    assert view.stderr == b"", view.stderr
    assert view.status in (0, 1), view.status
    check_shape(view.stdout, view.status == 1)
    whole = result.run("tolvctl")
    expected = outputs(result, folder)
    if view.status == 1:
        # The view ends with tolvctl's stop message, and the reason after it.
        last = view.stdout.replace(b"\r\n", b"\n").split(b"\n")[-2][len(STOP):]
        message = last.rsplit(b" (", 1)[0]
        assert b"\r\r\n" + message + b"\r\n" in whole.stdout, (last, whole.stdout[-200:])
        return
    lay_out(result.root, {folder + "Tolvane.Cfg": view.stdout})
    alone = result.run("tolvctl")
    assert alone.status == whole.status, (alone.status, whole.status, alone.stdout[-200:])
    assert summary_lines(alone.stdout) == summary_lines(whole.stdout), \
        (alone.stdout, whole.stdout)
    got = outputs(result, folder)
    for name in OUTPUTS:
        assert got[name] == expected[name], "%s differs after the round trip:\n%s" % (
            name, view.stdout.decode("latin-1"))


def round_trip_case(number):
    folder, env = PLACES[number % len(PLACES)]

    def check(result):
        leg = os.environ.get("TOLVCTL_E2E_LEG", "native")
        rng = random.Random(number)
        for _ in range(CONFIGURATIONS_PER_CASE.get(leg, 1)):
            round_trip(result, configuration(rng, folder), folder)
    return Case(name="check_effective.round_trip_%02d" % number, program="tolvcheck",
                args=["--version"], dirs=DIRS, drives={"m": "mdrive"}, env=env, check=check)


# What is kept, and what is left out: an overridden System, an indented
# Hold, a rejected Aka, a Boss without a net, a NetMail that a later one
# replaces, the Includes, a comment.
FIXED_FILES = {
    "Tolvane.Evt": "Event All 00:00 06:00 Mail\nPoint 2:250/300.12\n",
    "Tolvane.Cfg": "System Old Name\nSystem  My BBS\nSysop Jane\n  Hold m:\\mail\\hold\nAka 7\n"
                   "Zone 3\nAka 634/70\nBoss 0/5\nBoss 250/300\nNetMail m:\\missing\n"
                   "Include Dirs.Inc\nInclude Missing.Inc\n; a comment\n",
    "Dirs.Inc": "NetMail m:\\mail\\netmail\nNetFile m:\\mail\\inbound\nHold m:\\mail\\hold\n",
}
FIXED_BODY = ("; Tolvane.Evt:2\nPoint 2:250/300.12\n"
              "; Tolvane.Cfg:2\nSystem  My BBS\n"
              "; Tolvane.Cfg:3\nSysop Jane\n"
              "; Tolvane.Cfg:6\nZone 3\n"
              "; Tolvane.Cfg:7\nAka 634/70\n"
              "; Tolvane.Cfg:9\nBoss 250/300\n"
              "; Dirs.Inc:1\nNetMail m:\\mail\\netmail\n"
              "; Dirs.Inc:2\nNetFile m:\\mail\\inbound\n"
              "; Dirs.Inc:3\nHold m:\\mail\\hold\n")


def check_fixed(result):
    text = native_text(result.stdout)
    header, body = text.split("\n\n", 1)
    assert body == FIXED_BODY, "the view:\n%s" % text
    lines = header.split("\n")
    assert lines[0] == "; The configuration as tolvctl sees it (tolvcheck --effective).", lines
    assert "; TOLVANE: not set" in lines, lines
    assert "; configuration directory: the current directory, since TOLVANE is not set" in lines
    assert any(line.startswith("; current directory: ") for line in lines), lines
    assert any(line.startswith("; drive M: ") for line in lines), lines
    assert lines[-2:] == ["; 9 lines of 18 left out: lines tolvctl passes over, rejected lines,",
                          ";   and settings that a later line of the same keyword replaces"], lines
    files = {name: content.encode("latin-1") for name, content in FIXED_FILES.items()}
    round_trip(result, files, "")


STOPPING_FILES = {"Tolvane.Cfg": "System S\nInclude Dirs.Inc\nSysop O\n"}


def check_stop(result):
    text = native_text(result.stdout)
    assert text.endswith("\n\n; Tolvane.Cfg:1\nSystem S\n"
                         "; tolvctl stops here: Unable to read Dirs.Inc (it could not be read "
                         "to its end)\n"), text
    assert "; 1 line of 2 left out" in text, text


def unreadable(name):
    def setup(root):
        os.symlink("/proc/self/mem", os.path.join(root, name))
    return setup


FIXED_CASES = [
    Case(name="check_effective.keeps_what_takes_effect_and_expands_includes",
         program="tolvcheck", args=["--effective"], files=FIXED_FILES,
         dirs=["mdrive/mail/netmail", "mdrive/mail/inbound", "mdrive/mail/hold"],
         drives={"m": "mdrive"}, check=check_fixed),
    Case(name="check_effective.stops_where_the_reading_stops", program="tolvcheck",
         args=["--effective"], files=STOPPING_FILES, setup=unreadable("Dirs.Inc"), status=1,
         check=check_stop),
]
CASES = FIXED_CASES + [round_trip_case(number) for number in range(CASES_COUNT)]
