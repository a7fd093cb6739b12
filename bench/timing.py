"""How the bench times and measures a program: wall time of runs taken in
turn, peak resident memory, and trees in memory (/dev/shm), where a figure
is the program's own cost and not the disk's."""

import contextlib
import os
import random
import shutil
import statistics
import subprocess
import time

TIME = "/usr/bin/time"
MEMORY_FS = "/dev/shm"


class Build:
    """tolvctl and the tolvcheck beside it, under a label."""

    def __init__(self, label, tolvctl):
        self.label = label
        self.tolvctl = os.path.abspath(tolvctl)
        self.tolvcheck = os.path.join(os.path.dirname(self.tolvctl), "tolvcheck")

    def has_tolvcheck(self):
        return os.access(self.tolvcheck, os.X_OK)


def child_environment():
    return {k: v for k, v in os.environ.items() if k.upper() != "TOLVANE"}


def timed_run(argv, cwd, env, statuses=(0,)):
    """Wall time in seconds of one run, with its output thrown away.
    posix_spawn keeps the harness's own cost small and the same for every
    program measured."""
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
    code = os.waitstatus_to_exitcode(status)
    if code not in statuses:
        raise SystemExit("bench: {} exited with status {} in {}".format(" ".join(argv), code, cwd))
    return elapsed


def alternate(runs, commands, cwd, env, statuses=(0,)):
    """Runs the commands in turn, `runs` times each, after one warm-up round;
    returns per command the list of wall times in seconds. Each round takes
    the commands in an order of its own, drawn from a fixed seed: a command
    always run first, or always after the same one, would be timed with the
    cost of that place."""
    for argv in commands:
        timed_run(argv, cwd, env, statuses)
    results = [[] for _ in commands]
    orders = random.Random(len(commands) * 1000 + runs)
    for _ in range(runs):
        order = list(range(len(commands)))
        orders.shuffle(order)
        for index in order:
            results[index].append(timed_run(commands[index], cwd, env, statuses))
    return results


def peak_memory(argv, cwd, env, tries=3):
    """Peak resident memory in KiB, the largest of a few runs, measured by
    /usr/bin/time: a child of this (much larger) process would inherit its
    high-water mark."""
    report = os.path.join(cwd, ".time-report")
    peaks = []
    for _ in range(tries):
        subprocess.run([TIME, "-f", "%M", "-o", report] + list(argv), cwd=cwd, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(report) as source:
            peaks.append(int(source.read().split()[-1]))
        os.remove(report)
    return max(peaks)


def median(times):
    return statistics.median(times)


def ratio(times, against):
    return statistics.median(times) / statistics.median(against)


def spread(times):
    return "median {:.3f} ms (min {:.3f}, max {:.3f})".format(
        statistics.median(times) * 1e3, min(times) * 1e3, max(times) * 1e3)


def memory_writable():
    return os.path.isdir(MEMORY_FS) and os.access(MEMORY_FS, os.W_OK)


@contextlib.contextmanager
def memory_scratch(fallback):
    """A scratch directory in MEMORY_FS, removed afterwards; `fallback`
    (kept) where there is none."""
    if not memory_writable():
        os.makedirs(fallback, exist_ok=True)
        yield fallback
        return
    scratch = os.path.join(MEMORY_FS, "tolvctl-bench-{}".format(os.getpid()))
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    try:
        yield scratch
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def where(directory):
    return MEMORY_FS if directory.startswith(MEMORY_FS + "/") else "{} ({} is not writable)".format(
        directory, MEMORY_FS)


def verdict(holds, aim=None):
    text = "holds" if holds else "DOES NOT HOLD"
    if aim is not None and holds:
        text += ", aim met" if aim else ", aim not met"
    return text


def load():
    return "load average {:.2f} {:.2f} {:.2f}".format(*os.getloadavg())
