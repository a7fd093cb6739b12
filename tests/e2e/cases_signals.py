"""Signals and closed pipes. A console that cannot take text never stops the
conversion; a file-size limit is a failed write; a termination signal while
an output is written removes the temporary file before the process ends,
leaves each output old or new and whole, and the banner and the summary
have reached the console by then."""

import os
import resource
import signal
from typing import Callable, NamedTuple, Optional

from e2e import (Case, DIRECTORIES, FAULT_CONFIG as CONFIG, FAULT_SUMMARY as SUMMARY,
                 MAIL_SYS_SUCCESS, OLD_MAIL_SYS, OLD_PRM, PRM_SUCCESS, SHIM, WRITE_PRM, all_of,
                 both_new, new_mail_sys, new_prm, no_temporary, shim_present, stops_with, unchanged)

TERMINATION_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
OLD_FILES = {"Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS}

WINE_SHIM = ("the shim is preloaded into the native program; the Windows build meets Ctrl+C "
             "through its console handler")
WINE_FILE_SIZE = ("SIGXFSZ goes to Wine's own process, whose handling is Wine's; the Windows "
                  "build's failed write is faults.full_disk_while_writing_tolvane_prm")


def shim_env(signal_at):
    """The environment that preloads the shim, which sends the signal at
    `signal_at` (call:count:signal); ASan must accept a library ahead of it."""
    return {"LD_PRELOAD": SHIM, "TOLVCTL_SIGNAL_AT": signal_at,
            "ASAN_OPTIONS": "verify_asan_link_order=0"}


def stdout_into_closed_pipe():
    """preexec: standard output is a pipe whose reader has gone (`| true`)."""
    def preexec():
        reader, writer = os.pipe()
        os.close(reader)
        os.dup2(writer, 1)
        os.close(writer)
    return preexec


def stdout_into_head_one_line():
    """preexec: standard output is a pipe into a reader that takes the first
    line and goes away (`| head -1`)."""
    def preexec():
        reader, writer = os.pipe()
        if os.fork() == 0:
            os.close(writer)
            for descriptor in (0, 1, 2):
                os.close(descriptor)
            while os.read(reader, 1) not in (b"", b"\n"):
                pass
            os._exit(0)
        os.close(reader)
        os.dup2(writer, 1)
        os.close(writer)
    return preexec


def no_file_size_at_all():
    """preexec: `ulimit -f 0`, with SIGXFSZ left at its default action."""
    def preexec():
        resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))
    return preexec


def signals_from_the_start(ignored=()):
    """preexec: termination signals at their default action, as from a
    shell, except those `ignored` (as under nohup)."""
    def preexec():
        for number in TERMINATION_SIGNALS:
            signal.signal(number, signal.SIG_IGN if number in ignored else signal.SIG_DFL)
    return preexec


WARNINGS_AHEAD = "".join("Hold c:\\missing\\dir%d\n" % n for n in range(5000))


class ClosedPipe(NamedTuple):
    label: str
    config: str
    preexec: Callable[[], None]


CLOSED_PIPES = [
    ClosedPipe(label="after_a_complete_run", config=CONFIG, preexec=stdout_into_closed_pipe()),
    ClosedPipe(label="into_head_behind_5000_warnings", config=WARNINGS_AHEAD + CONFIG,
               preexec=stdout_into_head_one_line()),
]


def closed_pipe_case(label, config, preexec):
    return Case(
        name="signals.closed_pipe_" + label,
        files=dict(OLD_FILES, **{"Tolvane.Cfg": config}),
        dirs=DIRECTORIES,
        preexec=preexec,
        status=0,
        check=all_of(both_new, no_temporary()),
    )


FILE_SIZE_LIMIT = Case(
    name="signals.no_file_size_allowed",
    files=dict(OLD_FILES, **{"Tolvane.Cfg": CONFIG}),
    dirs=DIRECTORIES,
    preexec=no_file_size_at_all(),
    skip_on={"wine": WINE_FILE_SIZE},
    status=1,
    check=all_of(stops_with(SUMMARY, WRITE_PRM, "the disk is full"),
                 unchanged("Tolvane.Prm", OLD_PRM), unchanged("Mail.Sys", OLD_MAIL_SYS),
                 no_temporary()),
)


class SignalDuringWrite(NamedTuple):
    label: str
    call: str
    number: int  # the signal
    prm: Optional[Callable]  # None: the old file stays
    mail_sys: Optional[Callable]
    stdout: str  # by then


# (label, the call struck and its count, signal, Tolvane.Prm and Mail.Sys
# afterwards: None for the old file, else the check of the new one, and what
# stdout holds by then). Struck in fsync, the temporary is complete but not
# yet in place; struck in rename, the signal waits until the rename is done.
SIGNALS_DURING_WRITE = [
    SignalDuringWrite(label="terminated_while_tolvane_prm_is_synced", call="fsync:1",
                      number=signal.SIGTERM, prm=None, mail_sys=None, stdout=SUMMARY),
    SignalDuringWrite(label="interrupted_while_tolvane_prm_is_synced", call="fsync:1",
                      number=signal.SIGINT, prm=None, mail_sys=None, stdout=SUMMARY),
    # The second fsync is that of the directory that received Tolvane.Prm:
    # the file is in place, but its success line waits for the sync.
    SignalDuringWrite(label="hung_up_while_tolvane_prm_directory_is_synced", call="fsync:2",
                      number=signal.SIGHUP, prm=new_prm(), mail_sys=None, stdout=SUMMARY),
    SignalDuringWrite(label="hung_up_while_mail_sys_is_synced", call="fsync:3",
                      number=signal.SIGHUP, prm=new_prm(), mail_sys=None,
                      stdout=SUMMARY + PRM_SUCCESS),
    SignalDuringWrite(label="terminated_while_tolvane_prm_is_renamed", call="rename:1",
                      number=signal.SIGTERM, prm=new_prm(), mail_sys=None, stdout=SUMMARY),
    SignalDuringWrite(label="interrupted_while_mail_sys_is_renamed", call="rename:2",
                      number=signal.SIGINT, prm=new_prm(), mail_sys=new_mail_sys,
                      stdout=SUMMARY + PRM_SUCCESS),
]


def output_is(relative, new_check):
    return unchanged(relative, OLD_FILES[relative]) if new_check is None else new_check


def signal_during_write_case(label, call, number, prm, mail_sys, stdout):
    return Case(
        name="signals." + label,
        files=dict(OLD_FILES, **{"Tolvane.Cfg": CONFIG}),
        dirs=DIRECTORIES,
        env=shim_env("%s:%d" % (call, number)),
        setup=shim_present,
        preexec=signals_from_the_start(),
        skip_on={"wine": WINE_SHIM},
        stdout=stdout,
        status=-number,
        check=all_of(output_is("Tolvane.Prm", prm), output_is("Mail.Sys", mail_sys),
                     no_temporary()),
    )


OTHER_SIGNALS = [
    # Nothing can remove the temporary file after SIGKILL, but what was
    # printed before the write is on the console, and the old files stand.
    Case(
        name="signals.killed_while_tolvane_prm_is_synced",
        files=dict(OLD_FILES, **{"Tolvane.Cfg": CONFIG}),
        dirs=DIRECTORIES,
        env=shim_env("fsync:1:%d" % signal.SIGKILL),
        setup=shim_present,
        skip_on={"wine": WINE_SHIM},
        stdout=SUMMARY,
        status=-signal.SIGKILL,
        check=all_of(unchanged("Tolvane.Prm", OLD_PRM), unchanged("Mail.Sys", OLD_MAIL_SYS)),
    ),
    # A hangup ignored from the start (nohup) stays ignored.
    Case(
        name="signals.hangup_ignored_since_the_start",
        files=dict(OLD_FILES, **{"Tolvane.Cfg": CONFIG}),
        dirs=DIRECTORIES,
        env=shim_env("fsync:1:%d" % signal.SIGHUP),
        setup=shim_present,
        preexec=signals_from_the_start(ignored=(signal.SIGHUP,)),
        skip_on={"wine": WINE_SHIM},
        stdout=SUMMARY + PRM_SUCCESS + MAIL_SYS_SUCCESS,
        status=0,
        check=all_of(both_new, no_temporary()),
    ),
]

CASES = ([closed_pipe_case(**row._asdict()) for row in CLOSED_PIPES] + [FILE_SIZE_LIMIT]
         + [signal_during_write_case(**row._asdict()) for row in SIGNALS_DURING_WRITE]
         + OTHER_SIGNALS)
