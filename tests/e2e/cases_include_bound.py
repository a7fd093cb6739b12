"""The bound on the work of one run: Includes that fan out without a loop
stop at the thousandth file read, with a message that names the Include,
and nothing is written. Includes passed over as loops are not counted."""

from e2e import (Case, DIRECTORY_LINES, DRIVES, MAIL_DIRS, MAIL_SYS_SUCCESS, NETFILE, NETMAIL,
                 OLD_MAIL_SYS, OLD_PRM, PRM_SUCCESS, all_of, error_stop, no_temporary, summary,
                 unchanged)

FILES = 17
FAN_OUT = 4
MAX_OPEN = 17  # files open at once
MAX_FILES = 1000


def include_lines(name):
    return "Include %s\n" % name * FAN_OUT


def fan_out_files():
    files = {"Tolvane.Evt": include_lines("F1.Inc")}
    for i in range(1, FILES + 1):
        files["F%d.Inc" % i] = include_lines("F%d.Inc" % (i + 1)) if i < FILES else "System x\n"
    return files


def include_over_the_bound():
    """The name of the Include that would open file 1001, reading depth
    first as the reader does."""
    opened = [0]

    def read(level, depth):
        opened[0] += 1
        if level == FILES:
            return None
        for _ in range(FAN_OUT):
            if depth + 1 >= MAX_OPEN:
                continue  # passed over, not opened
            if opened[0] == MAX_FILES:
                return "F%d.Inc" % (level + 1)
            found = read(level + 1, depth + 1)
            if found:
                return found
        return None
    return read(0, 0)


def fan_out_case(name, timeout, skip_on):
    return Case(
        name=name,
        files=dict(fan_out_files(), **{"Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS}),
        stdout=error_stop("Too many files read: Include %s would open more than %d files in "
                          "one run" % (include_over_the_bound(), MAX_FILES)),
        status=1,
        check=all_of(unchanged("Tolvane.Prm", OLD_PRM), unchanged("Mail.Sys", OLD_MAIL_SYS),
                     no_temporary()),
        timeout=timeout,
        skip_on=skip_on)


# Tolvane.Cfg includes itself a thousand times: each is a loop, passed over
# with its warning, and none counts towards the thousand files read.
LOOP_CONFIG = ("System Loops\nSysop Jane Sysop\nAddress 2:250/301\n" + DIRECTORY_LINES
               + "Include Tolvane.Cfg\n" * MAX_FILES)

LOOPS_PASSED_OVER = Case(
    name="include.loops_do_not_count_towards_the_file_bound",
    files={"Tolvane.Cfg": LOOP_CONFIG},
    dirs=MAIL_DIRS, drives=DRIVES,
    stdout="Include loop: Tolvane.Cfg is already being read\n" * MAX_FILES
    + summary("Loops", "Jane Sysop", ["2:250/301.0"], NETMAIL, NETFILE)
    + PRM_SUCCESS + MAIL_SYS_SUCCESS,
    timeout=120.0)


# 99,000 loops and then a thousand files to the bound, each file read once:
# a loop is told by the name that opened the file, without opening it again
# (under Wine an open costs a millisecond with the volume query: 75 s).
HEAVY_LOOPS = 99000
HEAVY = Case(
    name="include.loops_and_the_bound_in_seconds",
    files=dict({"Tolvane.Cfg": "System Loops\n" + "Include Tolvane.Cfg\n" * HEAVY_LOOPS
                + "".join("Include f%04d.inc\n" % i for i in range(MAX_FILES + 1))},
               **{"f%04d.inc" % i: "; nothing\n" for i in range(MAX_FILES + 1)}),
    stdout="Include loop: Tolvane.Cfg is already being read\n" * HEAVY_LOOPS
    + error_stop("Too many files read: Include f%04d.inc would open more than %d files in one "
                 "run" % (MAX_FILES - 1, MAX_FILES)),
    status=1, timeout=20.0)


# Without the bound this takes about twelve hours. Natively it stops well
# within a second; under Wine every file opened costs several calls to Wine's server,
# which on a loaded machine adds up to seconds for a thousand files.
CASES = [
    fan_out_case("include.fan_out_stops_at_the_bound", 5.0,
                 {"wine": "Wine's server makes a thousand opens take seconds: see "
                          "include.fan_out_stops_at_the_bound_under_wine"}),
    fan_out_case("include.fan_out_stops_at_the_bound_under_wine", 60.0,
                 {"native": "the native row holds the program to five seconds"}),
    LOOPS_PASSED_OVER,
    HEAVY,
]

