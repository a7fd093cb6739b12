"""Input that no sysop means to write: random bytes, NUL bytes, a line of a
megabyte, a million short lines, Includes nested without end or in circles.
None of it may crash the program or make it grow; each has one clear outcome."""

import os
import random
import resource

from e2e import Case, MAIL_SYS_SUCCESS, PRM_SUCCESS, all_of, incomplete, summary
from records import check_prm

# Peak resident size of the program, in megabytes. The input files go up to
# 12 MB, and a million lines kept as strings would pass the native bound.
# Wine and valgrind bring their own memory: TOLVCTL_E2E_MAX_RSS_MB overrides
# the bound.
NATIVE_RSS_MB = 32
EMULATED_RSS_MB = 512

DIRECTORIES = ["mail/netmail", "mail/inbound", "mail/outbound"]
SETTINGS = ("Sysop  Jane Sysop\n"
            "Address 2:250/301\n"
            "NetMail mail\\netmail\n"
            "NetFile mail\\inbound\n"
            "Hold mail\\outbound\n")


def complete(system, addresses=("2:250/301.0",), before=""):
    return (before + summary(system, "Jane Sysop", list(addresses), "Mail\\Netmail\\",
                             "Mail\\Inbound\\") + PRM_SUCCESS + MAIL_SYS_SUCCESS)


def own_peak_mb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def peak_memory_below(native_mb=NATIVE_RSS_MB):
    """The largest resident size of any program run so far stays bounded.
    A child starts as a copy of this process, so what the kernel reports
    for it is at least this process's size at the fork; up to this
    process's own peak, the figure says nothing about the program."""
    def check(result):
        override = os.environ.get("TOLVCTL_E2E_MAX_RSS_MB")
        emulated = os.environ.get("TOLVCTL_E2E_LEG") == "wine"
        bound = int(override) if override else (EMULATED_RSS_MB if emulated else native_mb)
        peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0
        if peak_mb > max(bound, own_peak_mb() + 1):
            raise AssertionError("peak resident size %.1f MB, bound %d MB" % (peak_mb, bound))
    return check


def converted(addresses=((2, 250, 301, 0),)):
    def check(result):
        check_prm(result.read("Tolvane.Prm"), addresses=list(addresses))
    return check


def random_bytes(seed, size, end_of_file_mark=True):
    data = random.Random(seed).getrandbits(8 * size).to_bytes(size, "little")
    return data if end_of_file_mark else data.replace(b"\x1a", b"\x1b")


def written(build):
    """setup: the files are made and written when the case runs, and let go
    before the program starts: the test process must stay small, since the
    program's peak resident size is taken from it (a child starts as a copy
    of its parent)."""
    def setup(root):
        for relative, content in build().items():
            with open(os.path.join(root, relative), "wb") as handle:
                handle.write(content.encode("latin-1") if isinstance(content, str) else content)
    return setup


def nested_includes(depth):
    """Tolvane.Cfg includes Level1.Inc, which includes Level2.Inc and so on;
    each sets the system name before it includes the next."""
    files = {"Tolvane.Cfg": SETTINGS + "System Level 0\nInclude Level1.Inc\n"}
    for level in range(1, depth + 1):
        files["Level%d.Inc" % level] = "System Level %d\nInclude Level%d.Inc\n" % (level,
                                                                                   level + 1)
    return files


LOOP = "Include loop: %s is already being read\n"

CASES = [
    # Seeded, so the bytes are the same every run; there is no keyword at
    # the start of any line of them.
    Case(
        name="bad_input.random_bytes",
        setup=written(lambda: {"Tolvane.Cfg": random_bytes(7, 256 * 1024),
               "Tolvane.Evt": random_bytes(8, 4096)}),
        stdout=incomplete(),
        status=1,
        check=peak_memory_below(),
    ),
    Case(
        name="bad_input.random_bytes_between_settings",
        setup=written(lambda: {"Tolvane.Cfg": (random_bytes(9, 64 * 1024, end_of_file_mark=False)
                               + b"\nSystem Still Read\n" + SETTINGS.encode()
                               + random_bytes(10, 64 * 1024, end_of_file_mark=False))}),
        dirs=DIRECTORIES,
        stdout=complete("Still Read"),
        check=all_of(converted(), peak_memory_below()),
    ),
    # A NUL byte ends the line as the mailer sees it.
    Case(
        name="bad_input.nul_bytes",
        setup=written(lambda: {"Tolvane.Cfg": (b"\0" * 65536 + b"\n" + b"System Before\0After\n"
                               + b"Sys\0op Not A Keyword\n" + SETTINGS.encode()
                               + b"\0\0\0\n" + b"\0System Hidden\n")}),
        dirs=DIRECTORIES,
        stdout=complete("Before"),
        check=all_of(converted(), peak_memory_below()),
    ),
    Case(
        name="bad_input.file_of_nul_bytes",
        setup=written(lambda: {"Tolvane.Cfg": bytes(4 * 1024 * 1024)}),
        stdout=incomplete(),
        status=1,
        check=peak_memory_below(),
    ),
    # The first 254 characters are the line; the rest of the megabyte is
    # passed over, keyword or not.
    Case(
        name="bad_input.line_of_a_megabyte",
        setup=written(lambda: {"Tolvane.Cfg": ("System " + "x" * (1024 * 1024) + "\n"
                               + "Sysop " + "NetMail nowhere " * 65536 + "\n" + SETTINGS)}),
        dirs=DIRECTORIES,
        stdout=complete("x" * 247),
        check=all_of(converted(), peak_memory_below()),
    ),
    Case(
        name="bad_input.megabyte_without_a_line_end",
        setup=written(lambda: {"Tolvane.Cfg": SETTINGS + "System " + "y" * (1024 * 1024)}),
        dirs=DIRECTORIES,
        stdout=complete("y" * 247),
        check=all_of(converted(), peak_memory_below()),
    ),
    # A million lines: unknown keywords, comments, short lines and settings
    # that each replace the one before.
    Case(
        name="bad_input.million_short_lines",
        setup=written(lambda: {"Tolvane.Cfg": (SETTINGS + "Baud 38400\n; note\nxy\n\nSystem Line\n" * 200000
                               + "System Last\n")}),
        dirs=DIRECTORIES,
        stdout=complete("Last"),
        check=all_of(converted(), peak_memory_below()),
        timeout=180.0,
    ),
    Case(
        name="bad_input.million_address_lines",
        setup=written(lambda: {"Tolvane.Cfg": (SETTINGS + "System Many\n"
                               + "Aka 1:2\nAka 3\nAka :/.\n" * 333333 + "Aka 9:9/9\n")}),
        dirs=DIRECTORIES,
        stdout=complete("Many", ["2:250/301.0", "9:9/9.0"]),
        check=all_of(converted([(2, 250, 301, 0), (9, 9, 9, 0)]), peak_memory_below()),
        timeout=180.0,
    ),
    # 17 files are open at the most; the chain of 1000 stops after Level16.
    Case(
        name="bad_input.deeply_nested_includes",
        setup=written(lambda: nested_includes(1000)),
        dirs=DIRECTORIES,
        stdout=complete("Level 16"),
        check=all_of(converted(), peak_memory_below()),
    ),
    Case(
        name="bad_input.circular_includes",
        files={"Tolvane.Cfg": SETTINGS + "System Loop\nInclude A.Inc\n",
               "A.Inc": "Include B.Inc\nInclude Tolvane.Cfg\n",
               "B.Inc": "Include a.inc\nInclude C.Inc\n",
               "C.Inc": "Include B.Inc\nInclude A.Inc\n"},
        dirs=DIRECTORIES,
        stdout=complete("Loop", before=(LOOP % "a.inc" + LOOP % "B.Inc" + LOOP % "A.Inc"
                                        + LOOP % "Tolvane.Cfg")),
        check=all_of(converted(), peak_memory_below()),
    ),
    # Without the loop test this file would be read 131,071 times.
    Case(
        name="bad_input.file_that_includes_itself_twice",
        files={"Tolvane.Cfg": SETTINGS + "System Twice\nInclude Tolvane.Cfg\n"
                                         "Include TOLVANE.CFG\n"},
        dirs=DIRECTORIES,
        stdout=complete("Twice", before=LOOP % "Tolvane.Cfg" + LOOP % "TOLVANE.CFG"),
        check=all_of(converted(), peak_memory_below()),
        timeout=20.0,
    ),
]
