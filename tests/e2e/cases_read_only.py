"""A read-only output file is not replaced, as on Windows (root on Linux and
Wine would replace it): an open failure, the file left as it was and no
temporary file behind. A read-only file system is said to be one."""

import atexit
import ctypes
import glob
import os
import shutil
from typing import NamedTuple

from e2e import (Case, NO_MOUNT_NAMESPACE, OPEN_PRM, PRM_SUCCESS, check_entries, error_stop,
                 has_lines, libc_call, read_only, summary)

CONFIG = ("System Read Only\nSysop Jane Sysop\nAddress 2:250/301\n"
          "NetMail mail\\netmail\nNetFile mail\\inbound\nHold mail\\outbound\n")
SUMMARY = summary("Read Only", "Jane Sysop", ["2:250/301.0"], "Mail\\Netmail\\",
                  "Mail\\Inbound\\")
OLD = b"an older file\n"


def kept(name):
    def check(result):
        if result.read(name) != OLD:
            raise AssertionError("%s was replaced" % name)
        left = glob.glob(os.path.join(result.root, ".tolvctl-*.tmp"))
        if left:
            raise AssertionError("temporary files left behind: %r" % left)
    return check


class ReadOnly(NamedTuple):
    label: str
    name: str  # the read-only output
    stdout: str  # after the summary


READ_ONLY = [
    ReadOnly(label="tolvane_prm", name="Tolvane.Prm",
             stdout=error_stop("Unable to open TOLVANE.PRM", "the file is read-only")),
    ReadOnly(label="mail_sys_other_case", name="MAIL.SYS",
             stdout=PRM_SUCCESS + error_stop("Could not open MAIL.SYS", "the file is read-only")),
]



def read_only_mount(root):
    """setup: the tree is mounted on itself read-only, in a mount namespace
    of this test process alone."""
    CLONE_NEWNS, MS_BIND, MS_REC, MS_PRIVATE, MS_REMOUNT, MS_RDONLY, MNT_DETACH = (
        0x20000, 0x1000, 0x4000, 0x40000, 0x20, 0x1, 2)
    libc_call("unshare", CLONE_NEWNS)
    libc_call("mount", b"none", b"/", None, MS_REC | MS_PRIVATE, None)
    libc_call("mount", root.encode(), root.encode(), None, MS_BIND, None)
    libc_call("mount", None, root.encode(), None, MS_REMOUNT | MS_BIND | MS_RDONLY, None)

    def tidy():
        ctypes.CDLL(None).umount2(root.encode(), MNT_DETACH)
        shutil.rmtree(os.path.dirname(root), ignore_errors=True)
    atexit.register(tidy)


READ_ONLY_FILE_SYSTEM = "the file system is read-only"
WINE_MOUNT = "Wine's server runs outside this case's mount namespace"

# No output exists yet: the reason is the file system's, not a file's.
ON_A_READ_ONLY_MOUNT = [
    Case(name="faults.read_only_file_system_without_outputs",
         files={"Tolvane.Cfg": CONFIG}, dirs=["mail/netmail", "mail/inbound", "mail/outbound"],
         setup=read_only_mount, stdout=SUMMARY + error_stop(OPEN_PRM, READ_ONLY_FILE_SYSTEM),
         status=1, check=check_entries(".", ["Tolvane.Cfg", "mail"]),
         skip_on=dict({"wine": WINE_MOUNT}, **NO_MOUNT_NAMESPACE)),
    Case(name="check.read_only_file_system_foreseen",
         program="tolvcheck",
         files={"Tolvane.Cfg": CONFIG}, dirs=["mail/netmail", "mail/inbound", "mail/outbound"],
         setup=read_only_mount, status=1,
         check=has_lines("  tolvctl would stop with: " + OPEN_PRM,
                         "    " + READ_ONLY_FILE_SYSTEM),
         skip_on=dict({"wine": WINE_MOUNT}, **NO_MOUNT_NAMESPACE)),
]

CASES = ON_A_READ_ONLY_MOUNT + [
    Case(name="faults.read_only_" + row.label,
         files={"Tolvane.Cfg": CONFIG, row.name: OLD},
         dirs=["mail/netmail", "mail/inbound", "mail/outbound"],
         setup=read_only(row.name), stdout=SUMMARY + row.stdout, status=1, check=kept(row.name))
    for row in READ_ONLY
]
