#!/usr/bin/env python3
"""The scratch Wine prefix of the Windows leg.

It is made once per build directory with wineboot (a few seconds), its
wineserver is kept running between the runs so that each one starts in
milliseconds, and its drive letters are lent to one end-to-end case at a time
(every case maps its own letters, and a case that expects a letter unmapped
must not see another case's). Wine's own drives c: and z: stay.

As a script (for ctest):
  wine_prefix.py start PREFIX WINE          make the prefix, start its server
  wine_prefix.py stop PREFIX WINE           stop its server
  wine_prefix.py run PREFIX WINE PROGRAM [ARGS...]
                                            run PROGRAM under Wine in it
"""

import fcntl
import os
import re
import shutil
import subprocess
import sys
from contextlib import contextmanager

WINE_DRIVES = ("c:", "z:")
# ctest stops the server after the run; this ends it on its own when the
# cases were started some other way. A server that ran out in the middle of
# a run would be started again by a case's own process, under the limits that
# case sets on itself, so this is far longer than any gap between cases.
PERSIST_SECONDS = 600
READY_MARK = "tolvctl-prefix-ready"
_DRIVE_ENTRY = re.compile(r"^[a-z]::?$")


def wine_environment(prefix: str, base=None, locale=None) -> dict:
    env = dict(os.environ if base is None else base)
    env["WINEPREFIX"] = prefix
    env["WINEDEBUG"] = "-all"
    # No Mono or Gecko installers: nothing here needs them.
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    if locale:
        env.update(locale_environment(_main_prefix(prefix, locale), locale))
    return env


# The locales the cases may ask for, as localedef makes them: name ->
# (source, character map).
LOCALES = {"ja_JP.SJIS": ("ja_JP", "SHIFT_JIS")}


def locale_prefix(prefix: str, locale: str) -> str:
    """The prefix of the cases that run in a locale of their own: Wine takes
    its code pages from the locale, and keeps them in the prefix."""
    return os.path.abspath(prefix) + "-" + locale


def _main_prefix(prefix: str, locale: str) -> str:
    suffix = "-" + locale
    return prefix[:-len(suffix)] if prefix.endswith(suffix) else prefix


def locale_environment(prefix: str, locale: str) -> dict:
    """LOCPATH and LC_ALL for a locale generated beside the main prefix."""
    return {"LOCPATH": os.path.abspath(prefix) + "-locales", "LC_ALL": locale}


def ensure_locale(prefix: str, locale: str) -> None:
    directory = locale_environment(prefix, locale)["LOCPATH"]
    if os.path.isdir(os.path.join(directory, locale)):
        return
    source, charmap = LOCALES[locale]
    os.makedirs(directory, exist_ok=True)
    # Shift JIS is not ASCII at 0x5C and 0x7E, which localedef warns of
    # (exit status 1) while it makes the locale all the same.
    subprocess.run(["localedef", "-c", "-i", source, "-f", charmap,
                    os.path.join(directory, locale)], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    if not os.path.isdir(os.path.join(directory, locale)):
        raise RuntimeError("localedef could not make the locale " + locale)


def _tool(wine: str, name: str) -> str:
    beside = os.path.join(os.path.dirname(wine), name)
    return beside if os.path.dirname(wine) and os.path.exists(beside) else name


@contextmanager
def _locked(path: str):
    with open(path, "a") as handle:
        fcntl.flock(handle, fcntl.LOCK_EX)
        try:
            yield
        finally:
            fcntl.flock(handle, fcntl.LOCK_UN)


def _start_server(prefix: str, wine: str, locale=None) -> bool:
    """Starts the prefix's server; False when one is running already."""
    started = subprocess.run([_tool(wine, "wineserver"), "-p%d" % PERSIST_SECONDS],
                             env=wine_environment(prefix, locale=locale),
                             stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return started.returncode == 0


def _warm_up(prefix: str, wine: str, locale=None) -> None:
    # The first program on a new server starts Wine's own services; they
    # must not be children of a case, which may run under a file size limit.
    subprocess.run([wine, "cmd", "/c", "exit"], env=wine_environment(prefix, locale=locale),
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False, timeout=120)


def ensure(prefix: str, wine: str = "wine", locale=None) -> None:
    """Makes the prefix if it is not there yet and starts its wineserver."""
    parent = os.path.dirname(os.path.abspath(prefix))
    os.makedirs(parent, exist_ok=True)
    with _locked(os.path.abspath(prefix) + ".lock"):
        if locale:
            ensure_locale(_main_prefix(prefix, locale), locale)
        if not os.path.exists(os.path.join(prefix, READY_MARK)):
            # A prefix without the mark is left over from an interrupted run.
            shutil.rmtree(prefix, ignore_errors=True)
            os.makedirs(prefix)
            _start_server(prefix, wine, locale)
            subprocess.run([_tool(wine, "wineboot"), "-i"],
                           env=wine_environment(prefix, locale=locale),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True, timeout=600)
            clear_drives(prefix)
            # The registry reaches the disk when the server ends.
            stop(prefix, wine)
            if not os.path.exists(os.path.join(prefix, "system.reg")):
                raise RuntimeError("wineboot left no registry in " + prefix)
            with open(os.path.join(prefix, READY_MARK), "w"):
                pass
        if _start_server(prefix, wine, locale):
            _warm_up(prefix, wine, locale)


def stop(prefix: str, wine: str = "wine") -> None:
    if os.path.isdir(prefix):
        # -w waits until it is gone, so that a start right after finds none.
        for flag in ("-k", "-w"):
            subprocess.run([_tool(wine, "wineserver"), flag], env=wine_environment(prefix),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False, timeout=60)


def clear_drives(prefix: str) -> None:
    """Removes every drive letter but Wine's own."""
    dosdevices = os.path.join(prefix, "dosdevices")
    for name in os.listdir(dosdevices):
        if _DRIVE_ENTRY.match(name) and name[:2] not in WINE_DRIVES:
            os.remove(os.path.join(dosdevices, name))


class DriveLease:
    """Holds the prefix's drive letters for one case, from clean to clean."""

    def __init__(self, prefix: str):
        self.prefix = prefix
        self._handle = open(os.path.abspath(prefix) + ".drives.lock", "a")
        fcntl.flock(self._handle, fcntl.LOCK_EX)
        clear_drives(prefix)

    def release(self) -> None:
        if self._handle is None:
            return
        try:
            clear_drives(self.prefix)
        finally:
            fcntl.flock(self._handle, fcntl.LOCK_UN)
            self._handle.close()
            self._handle = None


def main(argv) -> int:
    if len(argv) < 3 or argv[0] not in ("start", "stop", "run") or (
            argv[0] == "run" and len(argv) < 4):
        raise SystemExit(__doc__)
    command, prefix, wine = argv[0], os.path.abspath(argv[1]), argv[2]
    if command == "stop":
        stop(prefix, wine)
        for locale in LOCALES:
            stop(locale_prefix(prefix, locale), wine)
        return 0
    ensure(prefix, wine)
    if command == "run":
        os.execvpe(wine, [wine] + argv[3:], wine_environment(prefix))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
