"""Directories of any size and directories that cannot be listed, on the
native host, which finds names ignoring case by listing a directory: the
memory of a run does not grow with a directory it lists, a directory is not
listed again for each lookup of a name, and a directory that cannot be
listed is never taken for one that lists nothing."""

import atexit
import errno
import os
import re
import shutil
import tempfile

from e2e import (Case, DEFAULT_ADDRESS, INCOMPLETE, OPEN_MAIL_SYS, PRM_SUCCESS, WINE_AS_NOBODY,
                 all_of, as_nobody, check_entries, directory_warning, error_stop, has_lines,
                 readable_by_nobody, summary, unchanged)

NATIVE_LOOKUPS = "names are found ignoring case by the native host; Windows does it itself"
TIME = "/usr/bin/time"
NO_TIME = {} if os.access(TIME, os.X_OK) else {"native": "%s is not installed" % TIME}
STRACE = shutil.which("strace")
NO_STRACE = {} if STRACE else {"native": "strace is not installed"}

# Long names, so that a few tens of thousands of entries make a listing
# larger than all that a run may keep (4 MiB): the figures of hundreds of
# thousands of shorter names are bench/directories's.
NAME = "e%0199d"
UNLISTED = "a directory on its path cannot be listed"


def many_entries(relative, count, directories=1):
    """setup: `relative` (or relative0, relative1, ... for several) holds
    `count` empty files. They live in memory (/dev/shm) where there is room,
    reached by a link from the tree, since making them on disk takes longer
    than the run itself; on disk otherwise."""
    def make(base, root):
        store = tempfile.mkdtemp(prefix="tolvctl-e2e-many-", dir=base)
        atexit.register(shutil.rmtree, store, True)
        for index in range(directories):
            name = relative if directories == 1 else "%s%d" % (relative, index)
            folder = os.path.join(store, name)
            os.makedirs(folder)
            for number in range(count):
                os.mknod(os.path.join(folder, NAME % number))
            os.symlink(folder, os.path.join(root, name))

    def setup(root):
        if os.access("/dev/shm", os.W_OK | os.X_OK):
            try:
                return make("/dev/shm", root)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
                for name in os.listdir(root):
                    if os.path.islink(os.path.join(root, name)):
                        os.unlink(os.path.join(root, name))
        return make(os.path.dirname(root), root)
    return setup


def peak_within(program, limit_kib):
    """A check that the program's peak resident memory on the same tree stays
    within `limit_kib`, measured by time(1) so that the test's own memory is
    not counted; not under the sanitizers, whose shadow memory is counted."""
    def check(result):
        if os.environ.get("TOLVCTL_E2E_SANITIZED"):
            return
        report = os.path.join(result.root, "..", "peak-%s" % program)
        again = result.run(program, wrapper=[TIME, "-f", "%M", "-o", report])
        if program == "tolvctl":
            assert again.status == 0, again.stdout[-200:]
        with open(report) as handle:
            peak = int(handle.read().split()[-1])
        assert peak <= limit_kib, "%s peaked at %d KiB, over %d KiB" % (program, peak, limit_kib)
    return check


def directories_opened(result, *args):
    """How often the program (run again under strace) opens each directory
    to list it."""
    trace = os.path.join(result.root, "..", "openat.trace")
    again = result.run("tolvctl", args, wrapper=[STRACE, "-f", "-qq", "-e", "trace=openat",
                                                 "-o", trace])
    assert again.stdout == result.stdout, "tolvctl under strace printed %r" % again.stdout[-200:]
    opened = {}
    with open(trace) as handle:
        for line in handle:
            found = re.search(r'openat\(AT_FDCWD, "([^"]*)", [^)]*O_DIRECTORY', line)
            if found:
                opened[found.group(1)] = opened.get(found.group(1), 0) + 1
    return opened


def each_listed_at_most(times, ending):
    def check(result):
        opened = {path: count for path, count in directories_opened(result).items()
                  if re.search(ending, path)}
        assert opened, "no directory matching %r was listed" % ending
        worst = max(opened.items(), key=lambda item: item[1])
        assert worst[1] <= times, "%s was listed %d times" % worst
    return check




def fill_big_config(root):
    """The configuration in the large directory, and its mail directories."""
    with open(os.path.join(root, "big", "Tolvane.Cfg"), "w") as handle:
        handle.write(BIG_CONFIG)
    for directory in BIG_DIRS:
        os.makedirs(os.path.join(root, directory))


HOLD_ONLY = "Sysop O\n"
BIG_CONFIG = ("System S\nSysop O\nAddress 2:250/301\n"
              "NetMail mail\\netmail\nNetFile mail\\inbound\nHold mail\\outbound\n")
BIG_DIRS = ["big/mail/netmail", "big/mail/inbound", "big/mail/outbound"]

LARGE = [
    # The configuration directory's listing is larger than 8 MiB; every
    # name is found, and those that are missing (Tolvane.Evt, the outputs)
    # need a listing that cannot be kept whole.
    Case(name="lookup.configuration_directory_of_a_large_listing_in_bounded_memory",
         setup=lambda root: (many_entries("big", 48000)(root), fill_big_config(root)),
         cwd="big", status=0,
         check=all_of(peak_within("tolvctl", 8 * 1024), peak_within("tolvcheck", 16 * 1024)),
         timeout=30.0,
         skip_on=dict({"wine": NATIVE_LOOKUPS}, **NO_TIME)),
    # One name looked up again and again in a directory too large to keep.
    Case(name="lookup.one_name_in_a_large_directory_is_listed_once",
         files={"Tolvane.Cfg": HOLD_ONLY + "Hold big\\x\n" * 1000},
         setup=many_entries("big", 25000),
         stdout=directory_warning("Big\\X") * 1000 + summary(None, "O", [DEFAULT_ADDRESS])
         + error_stop(INCOMPLETE),
         status=1, timeout=10.0,
         check=each_listed_at_most(2, r"(^|/)big$"),
         skip_on=dict({"wine": NATIVE_LOOKUPS}, **NO_STRACE)),
    # 120 directories that do not fit the budget together, looked up in
    # turn, 25 times each.
    Case(name="lookup.directories_looked_up_in_turn_are_each_listed_once",
         files={"Tolvane.Cfg": HOLD_ONLY
                + "".join("Hold d%d\\x\n" % (n % 120) for n in range(3000))},
         setup=many_entries("d", 400, directories=120),
         stdout="".join(directory_warning("D%d\\X" % (n % 120)) for n in range(3000))
         + summary(None, "O", [DEFAULT_ADDRESS]) + error_stop(INCOMPLETE),
         status=1, timeout=20.0,
         check=each_listed_at_most(2, r"(^|/)d\d+$"),
         skip_on=dict({"wine": NATIVE_LOOKUPS}, **NO_STRACE)),
]


# A directory that may be entered and written but not listed (mode 0333),
# run as its owner, an unprivileged user: only names spelled as on disk are
# found in it.
CONFIG = ("System Unlisted\nSysop Jane Sysop\nAddress 2:250/301\n"
          "NetMail Mail\\Netmail\nNetFile Mail\\Inbound\nHold Mail\\Outbound\n")
SUMMARY = summary("Unlisted", "Jane Sysop", ["2:250/301.0"], "Mail\\Netmail\\",
                  "Mail\\Inbound\\")
DIRS = ["Mail/Netmail", "Mail/Inbound", "Mail/Outbound"]
OLD = b"an older file\n"
UNPRIVILEGED = {"wine": WINE_AS_NOBODY}


def listable_again(relative):
    """Lets the test read the directory it made unlistable."""
    def check(result):
        os.chmod(result.path(relative), 0o755)
    return check


UNLISTABLE = [
    # MAIL.SYS of an older run is there; the run cannot see whether any
    # other spelling of Mail.Sys is, so it writes none beside it.
    Case(name="lookup.unlisted_directory_gets_no_output_beside_a_stale_variant",
         files={"Tolvane.Cfg": CONFIG, "Tolvane.Evt": "", "Tolvane.Prm": OLD, "MAIL.SYS": OLD},
         dirs=DIRS, setup=readable_by_nobody(".", 0o333), preexec=as_nobody,
         stdout=SUMMARY + PRM_SUCCESS + error_stop(OPEN_MAIL_SYS, UNLISTED),
         status=1,
         check=all_of(listable_again("."), unchanged("MAIL.SYS", OLD),
                      check_entries(".", ["Mail", "MAIL.SYS", "Tolvane.Cfg", "Tolvane.Evt",
                                          "Tolvane.Prm"])),
         skip_on=UNPRIVILEGED),
    Case(name="lookup.unlisted_directory_forecast_by_tolvcheck",
         program="tolvcheck",
         files={"Tolvane.Cfg": CONFIG, "Tolvane.Evt": "", "Tolvane.Prm": OLD, "MAIL.SYS": OLD},
         dirs=DIRS, setup=readable_by_nobody(".", 0o333), preexec=as_nobody, status=1,
         check=all_of(has_lines("  tolvctl would stop with: Could not open MAIL.SYS",
                                "    " + UNLISTED),
                      lambda r: _no_missing_output(r)),
         skip_on=UNPRIVILEGED),
    # nm exists, spelled in lower case; its parent cannot be listed, so the
    # run cannot find it as Nm, and says why.
    Case(name="lookup.directory_below_an_unlisted_one_is_not_called_missing",
         files={"Tolvane.Cfg": "System S\nSysop O\nAddress 2:250/301\nNetMail nm\n"
                               "NetFile Mail\\Inbound\nHold Mail\\Outbound\n",
                "Tolvane.Evt": ""},
         dirs=DIRS + ["nm"], setup=readable_by_nobody(".", 0o333), preexec=as_nobody,
         stdout=directory_warning("Nm") + "  " + UNLISTED + "\n"
         + summary("S", "O", ["2:250/301.0"], None, "Mail\\Inbound\\")
         + error_stop(INCOMPLETE),
         status=1, check=listable_again("."), skip_on=UNPRIVILEGED),
    Case(name="lookup.directory_below_an_unlisted_one_in_tolvcheck",
         program="tolvcheck",
         files={"Tolvane.Cfg": "System S\nSysop O\nAddress 2:250/301\nNetMail nm\n"
                               "NetFile Mail\\Inbound\nHold Mail\\Outbound\n",
                "Tolvane.Evt": ""},
         dirs=DIRS + ["nm"], setup=readable_by_nobody(".", 0o333), preexec=as_nobody,
         status=1,
         check=lambda r: _directory_line(r, "  NetMail 'Nm' cannot be found: " + UNLISTED),
         skip_on=UNPRIVILEGED),
    # An input spelled otherwise on disk cannot be found either: the run
    # stops rather than pass over a file that may be there.
    Case(name="lookup.input_in_an_unlisted_directory_is_not_passed_over",
         files={"TOLVANE.CFG": CONFIG, "TOLVANE.EVT": ""},
         dirs=DIRS, setup=readable_by_nobody(".", 0o333), preexec=as_nobody,
         stdout=error_stop("Unable to read Tolvane.Evt", UNLISTED),
         status=1, check=listable_again("."), skip_on=UNPRIVILEGED),
]


def _no_missing_output(result):
    text = result.stdout.decode("latin-1")
    assert "Mail.Sys:    missing" not in text, text


def _directory_line(result, prefix):
    lines = result.stdout.decode("latin-1").split("\n")
    assert any(line.startswith(prefix) for line in lines), "no line %r in:\n%s" % (
        prefix, "\n".join(lines))


CASES = LARGE + UNLISTABLE
