"""Section 5 of the bench: tolvcheck, and tolvcheck --effective, against
tolvctl on the inputs that cost a checker most, in memory (/dev/shm). Each
family is one Tolvane.Cfg: a complete base (so that tolvctl writes both
files), then the family's lines, at two sizes. On every family and size
both must stay within 3 times tolvctl's median wall time, tolvcheck's peak
resident memory under 16 MiB and no more than 10% larger at the larger
size, and tolvctl's under 8 MiB. A baseline build and the plain-scan build, when
given, run in turn with the one measured.

Run by bench/run as its section 5; `bench/check_families.py --program
build/release/tolvctl` runs it alone (`--help` for the options).
"""

import argparse
import os
import random
import shutil
import sys

import generate
from timing import (Build, alternate, child_environment, memory_scratch, median, peak_memory,
                    timed_run, where)

SMALL, BIG = 10_000, 1_000_000
RATIO_LIMIT = 3.0
CHECK_MEMORY_LIMIT_KIB = 16 * 1024
CONVERTER_MEMORY_LIMIT_KIB = 8 * 1024
MEMORY_SPREAD = 0.10
# A row where tolvctl takes less than this gets FEW_MS_FACTOR times the
# runs: a figure of a few milliseconds needs more of them to settle.
FEW_MS, FEW_MS_FACTOR = 0.020, 3
MIB = 1024 * 1024

BASE = ("System Bench\r\nSysop Jane\r\nAddress 2:250/300\r\n"
        "NetMail mail\\netmail\r\nNetFile mail\\inbound\r\nHold mail\\outbound\r\n")
DIRECTORIES = ("mail/netmail", "mail/inbound", "mail/outbound")


def each_line(line_of):
    """A body of `lines` CR LF lines, line i being line_of(i)."""
    def body(lines):
        return "".join(line_of(index) + "\r\n" for index in range(lines)).encode("latin-1")
    return body


def repeated(text):
    """A body of the same bytes again and again, one repetition a line."""
    return lambda lines: text * lines


def periodic(make_period, period=100_000):
    """A body that repeats `period` lines made once (seeded), cut to size."""
    cache = {}

    def body(lines):
        if "lines" not in cache:
            cache["lines"] = make_period(random.Random(30), period)
        block = cache["lines"]
        whole, rest = divmod(lines, period)
        return b"".join([b"".join(block)] * whole + block[:rest])
    return body


def mailer_mix(rng, count):
    """2% lines tolvctl reads, 18% comments, 10% blank, the rest the
    mailer's own keywords, which tolvctl passes over."""
    lines = []
    for _ in range(count):
        roll = rng.random()
        if roll < 0.02:
            text = generate.setting_line(rng)
        elif roll < 0.20:
            text = rng.choice(generate.COMMENTS).format(rng.randrange(1000))
        elif roll < 0.30:
            text = ""
        else:
            keyword, values = rng.choice(generate.PASSED_OVER)
            value = rng.choice(values)
            text = keyword + " " + value if value else keyword
        lines.append(text.encode("latin-1") + b"\r\n")
    return lines


def indented_keywords(rng, count):
    lines = ["  Sysop Jane", "\tZone 2", " Address 2:250/301", "   Hold mail\\outbound"]
    return [(lines[index % len(lines)] + "\r\n").encode("latin-1") for index in range(count)]


# Long first words that start as a keyword does: most have System or Sysop
# as a prefix, which tolvctl takes for that keyword (a glued keyword); the
# others start as a keyword would but are none. --effective looks at each.
KEYWORD_LIKE = ["SysopJaneTheOperatorOfTheSystem", "SystemOfTheTolvaneMailerAtHome",
                "SysopsNameIsJaneTheSysopOfTheNet", "SystemNameOfTheBulletinBoardSystem",
                "SysopJaneSysopTheSecondOperator", "SystemTolvaneBenchOfTheNightShift",
                "NetworkPollingScheduleForTheNight", "SysLoggingDestinationDirectory",
                "HolidayScheduleOfTheSystemOperator", "AddendumToTheNodelistOfTheZone"]


def long_first_words(rng, count):
    return [(KEYWORD_LIKE[index % len(KEYWORD_LIKE)] + " value " + str(index % 97) + "\r\n")
            .encode("latin-1") for index in range(count)]


def _mix_of_ten(index):
    return TEN[index % len(TEN)][1](index // len(TEN))


TEN = [
    ("same existing directory", lambda index: "Hold mail\\outbound"),
    ("same missing directory", lambda index: "Hold mail\\missing"),
    ("different missing directories", lambda index: "Hold mail\\missing{}".format(index)),
    ("misspelt keyword (NetMial)", lambda index: "NetMial mail\\netmail"),
    ("glued keyword (Sysopp)", lambda index: "Sysopp Jane"),
    ("indented keyword", lambda index: "  Sysop Jane"),
    ("Zone 0", lambda index: "Zone 0"),
    ("Boss as a full address", lambda index: "Boss 2:203/411"),
    ("address lines the scanner rejects", lambda index: "Aka 7"),
]

# name, the two sizes in lines, the body of a size
FAMILIES = ([(name, (SMALL, BIG), each_line(line_of)) for name, line_of in TEN]
            + [("a mix of all", (SMALL, BIG), each_line(_mix_of_ten)),
               ("short lines `ab`", (2_000_000, 20_000_000), repeated(b"ab\r\n")),
               ("empty LF lines", (5_000_000, 20_000_000), repeated(b"\n")),
               ("empty CR LF lines", (5_000_000, 20_000_000), repeated(b"\r\n")),
               ("the mailer's own (Baud 38400)", (1_000_000, 5_000_000),
                repeated(b"Baud 38400\r\n")),
               ("mailer-like mix (2/18/10%)", (1_000_000, 5_000_000), periodic(mailer_mix)),
               ("indented keywords", (5_000_000, 20_000_000), periodic(indented_keywords, 4)),
               ("long keyword-like first words", (1_000_000, 5_000_000),
                periodic(long_first_words, 970))])


def lay_out(scratch, body, lines):
    """The family's tree in `scratch`: its directories and Tolvane.Cfg."""
    shutil.rmtree(scratch, ignore_errors=True)
    for relative in DIRECTORIES:
        os.makedirs(os.path.join(scratch, relative), exist_ok=True)
    path = os.path.join(scratch, "Tolvane.Cfg")
    with open(path, "wb") as out:
        out.write(BASE.encode("latin-1"))
        out.write(body(lines - BASE.count("\n")))
    return os.path.getsize(path)


def commands(build):
    return [[build.tolvctl], [build.tolvcheck], [build.tolvcheck, "--effective"]]


def measure_row(builds, directory, runs, env):
    """Medians per build: (tolvctl, tolvcheck, --effective) in seconds, and
    the runs taken."""
    everything = [argv for build in builds for argv in commands(build)]
    if timed_run(everything[0], directory, env, (0, 1)) < FEW_MS:
        runs *= FEW_MS_FACTOR
    times = alternate(runs, everything, directory, env, (0, 1))
    medians = [median(each) for each in times]
    return [tuple(medians[3 * n:3 * n + 3]) for n in range(len(builds))], runs


def matches(name, chosen):
    return not chosen or any(word.lower() in name.lower() for word in chosen)


def measure(builds, work, runs, chosen=(), out=sys.stdout):
    """Prints one row per family and size, then the baseline's and the plain
    build's figures beside; returns whether every target holds."""
    env = child_environment()
    measured = builds[0]
    holds = True
    beside = []
    with memory_scratch(os.path.join(work, "families")) as scratch:
        print("5. tolvcheck and tolvcheck --effective against tolvctl on each family of lines, "
              "in {}".format(where(scratch)), file=out)
        print("   (medians of {} runs taken in turn, {} where tolvctl takes under {:.0f} ms; "
              "builds: {})".format(runs, runs * FEW_MS_FACTOR, FEW_MS * 1e3,
                                   ", ".join(build.label for build in builds)), file=out)
        print("   {:<33} {:>10} {:>5}  {:>9} {:>9} {:>6} {:>9} {:>6}  {:>13}".format(
            "family", "lines", "runs", "tolvctl", "tolvcheck", "ratio", "effective", "ratio",
            "peak KiB"), file=out)
        for name, sizes, body in FAMILIES:
            if not matches(name, chosen):
                continue
            peaks = []
            for lines in sizes:
                directory = os.path.join(scratch, "family")
                lay_out(directory, body, lines)
                row, taken = measure_row(builds, directory, runs, env)
                converter, check, effective = row[0]
                peak = (peak_memory([measured.tolvctl], directory, env),
                        peak_memory([measured.tolvcheck], directory, env))
                peaks.append(peak)
                row_holds = (check / converter <= RATIO_LIMIT
                             and effective / converter <= RATIO_LIMIT
                             and peak[0] <= CONVERTER_MEMORY_LIMIT_KIB
                             and peak[1] <= CHECK_MEMORY_LIMIT_KIB)
                holds = holds and row_holds
                print("   {:<33} {:>10,} {:>5}  {:>6.2f} ms {:>6.2f} ms {:>6.2f} {:>6.2f} ms {:>6.2f}"
                      "  {:>6,}/{:<6,}{}".format(
                          name, lines, taken, converter * 1e3, check * 1e3, check / converter,
                          effective * 1e3, effective / converter, peak[0], peak[1],
                          "" if row_holds else "  DOES NOT HOLD"), file=out, flush=True)
                beside.append((name, lines, row))
            # Flat: no more at the larger size than at the smaller, give or
            # take the few pages that one run to the next differs by.
            flat = peaks[-1][1] <= peaks[0][1] * (1 + MEMORY_SPREAD)
            if not flat:
                print("   {:<33} tolvcheck's peak memory grows by more than 10%: DOES NOT HOLD"
                      .format(name), file=out)
            holds = holds and flat
        shutil.rmtree(os.path.join(scratch, "family"), ignore_errors=True)
    print("   targets (both ratios <= {}, peak <= 8 MiB for tolvctl, <= 16 MiB for tolvcheck "
          "and at most 10% more at the larger size): {}".format(RATIO_LIMIT, "hold" if holds else "DO NOT HOLD"),
          file=out)
    if len(builds) > 1:
        print_beside(builds, beside, out)
    return holds


def print_beside(builds, rows, out):
    """The other builds' ratios, and how the measured build's times compare
    with theirs."""
    for index, build in enumerate(builds[1:], start=1):
        print("   {}: its ratios, and {} / {} per program (below 1: {} is faster)".format(
            build.label, builds[0].label, build.label, builds[0].label), file=out)
        print("   {:<33} {:>10}  {:>6} {:>6}  {:>8} {:>9} {:>9}".format(
            "family", "lines", "ratio", "effect", "tolvctl", "tolvcheck", "effective"), file=out)
        for name, lines, row in rows:
            converter, check, effective = row[index]
            new = row[0]
            print("   {:<33} {:>10,}  {:>6.2f} {:>6.2f}  {:>8.3f} {:>9.3f} {:>9.3f}".format(
                name, lines, check / converter, effective / converter, new[0] / converter,
                new[1] / check, new[2] / effective), file=out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="tolvctl; tolvcheck is beside it")
    parser.add_argument("--baseline", help="an older tolvctl, tolvcheck beside it")
    parser.add_argument("--plain-program", help="the plain-scan tolvctl, tolvcheck beside it")
    parser.add_argument("--words-program", help="the word-wise tolvctl, tolvcheck beside it")
    parser.add_argument("--work", default=os.path.join(os.path.dirname(here), "scratch", "bench"))
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--family", action="append", default=[],
                        help="only the families whose name holds this word (repeatable)")
    args = parser.parse_args()
    builds = [Build("new", args.program)]
    if args.baseline:
        builds.append(Build("baseline", args.baseline))
    if args.plain_program:
        builds.append(Build("plain", args.plain_program))
    if args.words_program:
        builds.append(Build("words", args.words_program))
    return 0 if measure(builds, args.work, args.runs, args.family) else 1


if __name__ == "__main__":
    sys.exit(main())
