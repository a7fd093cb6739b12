"""Faults around the files: a full disk while each output is written, output
names taken by directories, Includes that cannot be read and a configuration
directory that does not exist. Each stops with its message and status 1,
leaves existing files byte for byte as they were and no temporary behind."""

import atexit
import ctypes
import os
import resource
import shutil
import signal
from typing import NamedTuple

from e2e import (Case, DEFAULT_ADDRESS, DIRECTORIES, FAULT_CONFIG as CONFIG, FAULT_SUMMARY as
                 SUMMARY, INCOMPLETE, NO_MOUNT_NAMESPACE, OLD_MAIL_SYS, OLD_PRM, OPEN_MAIL_SYS,
                 OPEN_PRM, PRM_SUCCESS, WINE_AS_NOBODY, WRITE_MAIL_SYS, WRITE_PRM, all_of,
                 as_nobody, error_stop, fifo, libc_call, new_prm, no_temporary, readable_by_nobody,
                 summary, symlink, unchanged)

DIRECTORY_INCLUDE = "NetMail mail\\netmail\nNetFile mail\\inbound\nHold mail\\outbound\n"

# Reasons that follow the messages.
DISK_FULL = "the disk is full"
IS_DIRECTORY = "it is a directory"

# Between the sizes of Mail.Sys (174 bytes) and Tolvane.Prm (765 bytes).
FILE_SIZE_LIMIT = 400
# Three pages: Tolvane.Cfg, the older Mail.Sys and the new Tolvane.Prm.
SMALL_DISK = "size=12k"


def file_size_limit(limit):
    """preexec: files cannot grow past `limit` bytes, and a write past it
    fails with EFBIG instead of killing the process."""
    def preexec():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    return preexec


def small_disk(directory, files, options=SMALL_DISK):
    """setup: `directory` of the scratch tree becomes a tmpfs that holds only
    a few pages, in a mount namespace of this test process alone, and gets
    `files`; the scratch tree is removed at the end of the process, when the
    mount can be taken away."""
    def setup(root):
        CLONE_NEWNS, MS_REC, MS_PRIVATE, MNT_DETACH = 0x20000, 0x4000, 0x40000, 2
        target = os.path.join(root, directory)
        os.makedirs(target, exist_ok=True)
        if not getattr(small_disk, "unshared", False):
            libc_call("unshare", CLONE_NEWNS)
            libc_call("mount", b"none", b"/", None, MS_REC | MS_PRIVATE, None)
            small_disk.unshared = True
        libc_call("mount", b"tolvctl-small-disk", target.encode(), b"tmpfs", 0,
                  options.encode())

        def tidy():
            ctypes.CDLL(None).umount2(target.encode(), MNT_DETACH)
            shutil.rmtree(os.path.dirname(root), ignore_errors=True)
        atexit.register(tidy)
        for relative, content in files.items():
            path = os.path.join(target, relative)
            with open(path, "wb") as handle:
                handle.write(content.encode("latin-1") if isinstance(content, str) else content)
    return setup


WINE_SMALL_DISK = ("Wine's server opens the files for the program, and the server shared by "
                   "the cases runs outside this case's mount namespace, so it never sees the "
                   "small disk")

WINE_SIZE_LIMIT = ("Wine reports a file-size limit as a general failure, not a full disk: "
                   "see faults.file_size_limit_under_wine")

FULL_DISK = [
    Case(
        name="faults.full_disk_while_writing_tolvane_prm",
        files={"Tolvane.Cfg": CONFIG, "Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS},
        dirs=DIRECTORIES,
        preexec=file_size_limit(FILE_SIZE_LIMIT),
        stdout=SUMMARY + error_stop(WRITE_PRM, DISK_FULL),
        status=1,
        check=all_of(unchanged("Tolvane.Prm", OLD_PRM), unchanged("Mail.Sys", OLD_MAIL_SYS),
                     no_temporary()),
        skip_on={"wine": WINE_SIZE_LIMIT},
    ),
    # Wine reports the host's file-size limit as a general failure, which on
    # Windows means a device fault, so the reason is the plain one.
    Case(
        name="faults.file_size_limit_under_wine",
        files={"Tolvane.Cfg": CONFIG, "Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS},
        dirs=DIRECTORIES,
        preexec=file_size_limit(FILE_SIZE_LIMIT),
        stdout=SUMMARY + error_stop(WRITE_PRM, "the system reported an error"),
        status=1,
        check=all_of(unchanged("Tolvane.Prm", OLD_PRM), unchanged("Mail.Sys", OLD_MAIL_SYS),
                     no_temporary()),
        skip_on={"native": "the native build reports a file-size limit as a full disk"},
    ),
    # A file size limit cannot fail Mail.Sys alone: it is the smaller file and
    # is written second. A disk with room for one more page does.
    Case(
        name="faults.full_disk_while_writing_mail_sys",
        env={"TOLVANE": "{root}/disk"},
        dirs=DIRECTORIES,
        setup=small_disk("disk", {"Tolvane.Cfg": CONFIG, "Mail.Sys": OLD_MAIL_SYS}),
        skip_on=dict({"wine": WINE_SMALL_DISK}, **NO_MOUNT_NAMESPACE),
        stdout=SUMMARY + PRM_SUCCESS + error_stop(WRITE_MAIL_SYS, DISK_FULL),
        status=1,
        check=all_of(new_prm("disk/Tolvane.Prm"), unchanged("disk/Mail.Sys", OLD_MAIL_SYS),
                     no_temporary("disk")),
    ),
    Case(
        name="faults.small_disk_full_while_writing_tolvane_prm",
        env={"TOLVANE": "{root}/disk"},
        dirs=DIRECTORIES,
        # Two pages: Tolvane.Cfg and the older Tolvane.Prm.
        setup=small_disk("disk", {"Tolvane.Cfg": CONFIG, "Tolvane.Prm": OLD_PRM}, "size=8k"),
        skip_on=dict({"wine": WINE_SMALL_DISK}, **NO_MOUNT_NAMESPACE),
        stdout=SUMMARY + error_stop(WRITE_PRM, DISK_FULL),
        status=1,
        check=all_of(unchanged("disk/Tolvane.Prm", OLD_PRM), no_temporary("disk")),
    ),
]

TAKEN_BY_DIRECTORY = [
    Case(
        name="faults.tolvane_prm_is_a_directory",
        files={"Tolvane.Cfg": CONFIG, "Tolvane.Prm/inside": "kept\n",
               "Mail.Sys": OLD_MAIL_SYS},
        dirs=DIRECTORIES,
        stdout=SUMMARY + error_stop(OPEN_PRM, IS_DIRECTORY),
        status=1,
        check=all_of(unchanged("Tolvane.Prm", None), unchanged("Tolvane.Prm/inside", b"kept\n"),
                     unchanged("Mail.Sys", OLD_MAIL_SYS), no_temporary()),
    ),
    Case(
        name="faults.mail_sys_is_a_directory",
        files={"Tolvane.Cfg": CONFIG, "Tolvane.Prm": OLD_PRM, "MAIL.SYS/inside": "kept\n"},
        dirs=DIRECTORIES,
        stdout=SUMMARY + PRM_SUCCESS + error_stop(OPEN_MAIL_SYS, IS_DIRECTORY),
        status=1,
        check=all_of(new_prm(), unchanged("MAIL.SYS", None),
                     unchanged("MAIL.SYS/inside", b"kept\n"), no_temporary()),
    ),
]


class UnreadableInclude(NamedTuple):
    label: str
    how: dict


# The directories come from the Include; when it is not there or is no
# regular file it is passed over in silence and the setup is incomplete.
UNREADABLE_INCLUDE = [
    UnreadableInclude(label="names_a_directory", how={"dirs": ["Dirs.Inc"]}),
    UnreadableInclude(label="names_a_fifo", how={"setup": fifo("Dirs.Inc")}),
    UnreadableInclude(label="names_a_device", how={"setup": symlink("Dirs.Inc", "/dev/zero")}),
    UnreadableInclude(label="dangling_link", how={"setup": symlink("Dirs.Inc", "gone/Dirs.Inc")}),
]

class StoppingInclude(NamedTuple):
    label: str
    how: dict
    reason: str


# An Include that exists but cannot be read stops the run before anything is
# written: its settings would otherwise be missing from files reported as
# good.
STOPPING_INCLUDE = [
    StoppingInclude(label="without_read_permission",
                    how={"files": {"Dirs.Inc": DIRECTORY_INCLUDE},
                         "setup": readable_by_nobody("Dirs.Inc", 0o000), "preexec": as_nobody,
                         "skip_on": {"wine": WINE_AS_NOBODY}}, reason="permission denied"),
    StoppingInclude(label="whose_reads_fail", how={"setup": symlink("Dirs.Inc", "/proc/self/mem")},
                    reason="it could not be read to its end"),
]


def stopping_include_case(label, how, reason):
    return Case(
        name="faults.include_that_cannot_be_read_" + label,
        files=dict({"Tolvane.Cfg": "System Fault Test\nSysop  Jane Sysop\n"
                                   "Address 2:250/301\nInclude Dirs.Inc\n",
                    "Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS}, **how.get("files", {})),
        dirs=DIRECTORIES,
        setup=how.get("setup"),
        preexec=how.get("preexec"),
        skip_on=how.get("skip_on", {}),
        stdout=error_stop("Unable to read Dirs.Inc", reason),
        status=1,
        check=all_of(unchanged("Tolvane.Prm", OLD_PRM), unchanged("Mail.Sys", OLD_MAIL_SYS),
                     no_temporary()),
        timeout=20.0,
    )


def unreadable_include_case(label, how):
    return Case(
        name="faults.unreadable_include_" + label,
        files={"Tolvane.Cfg": "System Fault Test\nSysop  Jane Sysop\nAddress 2:250/301\n"
                              "Include Dirs.Inc\n",
               "Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS},
        dirs=DIRECTORIES + how.get("dirs", []),
        setup=how.get("setup"),
        stdout=summary("Fault Test", "Jane Sysop", ["2:250/301.0"]) + error_stop(INCOMPLETE),
        status=1,
        check=all_of(unchanged("Tolvane.Prm", OLD_PRM), unchanged("Mail.Sys", OLD_MAIL_SYS),
                     no_temporary()),
        timeout=20.0,
    )


class MissingConfigDir(NamedTuple):
    label: str
    value: str
    drives: dict


# TOLVANE names a directory that is not there: nothing is read, nothing is
# written, neither there nor in the current directory.
MISSING_CONFIG_DIR = [
    MissingConfigDir(label="relative", value="missing", drives={}),
    MissingConfigDir(label="on_a_mapped_drive", value="M:\\missing\\config",
                     drives={"m": "mdrive"}),
    MissingConfigDir(label="on_an_unmapped_drive", value="Q:\\config", drives={}),
    MissingConfigDir(label="under_a_plain_file", value="{root}/Tolvane.Prm/config", drives={}),
]


def missing_config_dir_case(label, value, drives):
    return Case(
        name="faults.config_dir_missing_" + label,
        files={"Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS},
        drives=drives,
        env={"TOLVANE": value},
        stdout=summary(addresses=[DEFAULT_ADDRESS]) + error_stop(INCOMPLETE),
        status=1,
        check=all_of(unchanged("Tolvane.Prm", OLD_PRM), unchanged("Mail.Sys", OLD_MAIL_SYS),
                     no_temporary()),
    )


CASES = (FULL_DISK + TAKEN_BY_DIRECTORY
         + [unreadable_include_case(row.label, row.how) for row in UNREADABLE_INCLUDE]
         + [stopping_include_case(**row._asdict()) for row in STOPPING_INCLUDE]
         + [missing_config_dir_case(**row._asdict()) for row in MISSING_CONFIG_DIR])

