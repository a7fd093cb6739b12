"""The bound on the work of one run: Includes that fan out without a loop
stop at the thousandth file opened, with a message that names the Include,
and nothing is written."""

from e2e import Case, all_of, error_stop
from cases_faults import OLD_MAIL_SYS, OLD_PRM, no_temporary, unchanged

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


# Without the bound this takes about twelve hours. Natively it stops well
# within a second; under Wine every file opened costs several calls to Wine's
# server, which on a loaded machine adds up to seconds for a thousand files.
CASES = [
    fan_out_case("include.fan_out_stops_at_the_bound", 5.0,
                 {"wine": "Wine's server makes a thousand opens take seconds: see "
                          "include.fan_out_stops_at_the_bound_under_wine"}),
    fan_out_case("include.fan_out_stops_at_the_bound_under_wine", 60.0,
                 {"native": "the native row holds the program to five seconds"}),
]
