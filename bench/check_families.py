"""tolvcheck against tolvctl on the inputs that cost a checker most: one
configuration per family of lines, each line of the family repeated (or
varied) to 10,000 and to 1,000,000 lines after a complete base. On every
family tolvcheck must stay within 3x tolvctl's median wall time, and its
peak resident memory under 16 MiB and flat (within 10% between the sizes);
tolvctl's own growth is shown beside it.

Run by bench/run as its own section; `bench/check_families.py --program
build/release/tolvctl` runs it alone.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

SIZES = (10_000, 1_000_000)
RATIO_LIMIT = 3.0
MEMORY_LIMIT_KIB = 16 * 1024
MEMORY_SPREAD = 0.10
TIME = "/usr/bin/time"

BASE = ("System Bench\r\nSysop Jane\r\nAddress 2:250/300\r\n"
        "NetMail mail\\netmail\r\nNetFile mail\\inbound\r\nHold mail\\outbound\r\n")
DIRECTORIES = ("mail/netmail", "mail/inbound", "mail/outbound")


def _same(line):
    return lambda index: line


FAMILIES = [
    ("same existing directory", _same("Hold mail\\outbound")),
    ("same missing directory", _same("Hold mail\\missing")),
    ("different missing directories", lambda index: "Hold mail\\missing{}".format(index)),
    ("misspelt keyword (NetMial)", _same("NetMial mail\\netmail")),
    ("glued keyword (Sysopp)", _same("Sysopp Jane")),
    ("indented keyword", _same("  Sysop Jane")),
    ("Zone 0", _same("Zone 0")),
    ("Boss as a full address", _same("Boss 2:203/411")),
    ("address lines the scanner rejects", _same("Aka 7")),
]


def _mix(index):
    return FAMILIES[index % len(FAMILIES)][1](index // len(FAMILIES))


FAMILIES.append(("a mix of all", _mix))


def prepare(work, number, family, lines):
    """The family's tree: Tolvane.Cfg in the directory the programs run in,
    the base first (so that tolvctl writes both files), then the family's
    lines. Written again only when missing."""
    name, line_of = FAMILIES[number]
    directory = os.path.join(work, "check-family-{}-{}".format(number, lines))
    config = os.path.join(directory, "Tolvane.Cfg")
    stamp = os.path.join(directory, ".stamp")
    if os.path.exists(stamp):
        with open(stamp) as existing:
            if existing.read() == name:
                return directory
    for relative in DIRECTORIES:
        os.makedirs(os.path.join(directory, relative), exist_ok=True)
    with open(config, "w", newline="") as out:
        out.write(BASE)
        chunk = []
        for index in range(lines - BASE.count("\n")):
            chunk.append(line_of(index))
            if len(chunk) == 4096:
                out.write("\r\n".join(chunk) + "\r\n")
                chunk = []
        if chunk:
            out.write("\r\n".join(chunk) + "\r\n")
    with open(stamp, "w") as out:
        out.write(name)
    return directory


def environment():
    env = {k: v for k, v in os.environ.items() if k.upper() != "TOLVANE"}
    return env


def timed(argv, cwd, env):
    """Wall time of one run, whatever its exit status (an incomplete family
    ends with 1 in both programs)."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    previous = os.getcwd()
    os.chdir(cwd)
    try:
        start = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        elapsed = (time.perf_counter_ns() - start) / 1e9
    finally:
        os.chdir(previous)
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        raise SystemExit("bench: {} exited with status {} in {}".format(
            argv[0], os.waitstatus_to_exitcode(status), cwd))
    return elapsed


def peak_kib(argv, cwd, env):
    report = os.path.join(cwd, ".time-report")
    subprocess.run([TIME, "-f", "%M", "-o", report] + argv, cwd=cwd, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(report) as source:
        kib = int(source.read().split()[-1])
    os.remove(report)
    return kib


def measure(program, checker, work, runs, out=sys.stdout):
    """Prints one row per family and size; returns whether every target holds."""
    env = environment()
    holds = True
    print("5. tolvcheck against tolvctl on each input family ({} runs each, medians)".format(runs),
          file=out)
    print("   {:<34} {:>9}  {:>9}  {:>10}  {:>6}  {:>9}".format(
        "family", "lines", "tolvctl", "tolvcheck", "ratio", "peak KiB"), file=out)
    for number, (name, _) in enumerate(FAMILIES):
        memory, converter_memory = [], []
        for lines in SIZES:
            directory = prepare(work, number, name, lines)
            for argv in ([program], [checker]):
                timed(argv, directory, env)
            converter, check = [], []
            for _ in range(runs):
                converter.append(timed([program], directory, env))
                check.append(timed([checker], directory, env))
            ratio = statistics.median(check) / statistics.median(converter)
            kib = max(peak_kib([checker], directory, env) for _ in range(2))
            memory.append(kib)
            converter_memory.append(max(peak_kib([program], directory, env) for _ in range(2)))
            row_holds = ratio <= RATIO_LIMIT and kib <= MEMORY_LIMIT_KIB
            holds = holds and row_holds
            print("   {:<34} {:>9,}  {:>7.3f} s  {:>8.3f} s  {:>6.2f}  {:>9,}{}".format(
                name, lines, statistics.median(converter), statistics.median(check), ratio, kib,
                "" if row_holds else "  DOES NOT HOLD"), file=out)
        flat = max(memory) <= min(memory) * (1 + MEMORY_SPREAD)
        print("   {:<34} peak memory {:+,} KiB from {:,} to {:,} lines (tolvctl's {:+,} KiB): "
              "{}".format(name, memory[-1] - memory[0], SIZES[0], SIZES[-1],
                          converter_memory[-1] - converter_memory[0],
                          "flat" if flat else "DOES NOT HOLD"), file=out)
        holds = holds and flat
    print("   targets (ratio <= {}, peak < 16 MiB, within 10% between sizes): {}".format(
        RATIO_LIMIT, "hold" if holds else "DO NOT HOLD"), file=out)
    return holds


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="tolvctl; tolvcheck is beside it")
    parser.add_argument("--work", default=os.path.join(os.path.dirname(here), "scratch", "bench"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    checker = os.path.join(os.path.dirname(program), "tolvcheck")
    os.makedirs(args.work, exist_ok=True)
    return 0 if measure(program, checker, args.work, args.runs) else 1


if __name__ == "__main__":
    sys.exit(main())
