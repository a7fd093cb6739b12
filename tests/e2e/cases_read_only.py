"""A read-only output file is not replaced, as on Windows (root on Linux and
Wine would replace it): an open failure, the file left as it was and no
temporary file behind."""

import glob
import os
from typing import NamedTuple

from e2e import Case, PRM_SUCCESS, error_stop, read_only, summary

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

CASES = [
    Case(name="faults.read_only_" + row.label,
         files={"Tolvane.Cfg": CONFIG, row.name: OLD},
         dirs=["mail/netmail", "mail/inbound", "mail/outbound"],
         setup=read_only(row.name), stdout=SUMMARY + row.stdout, status=1, check=kept(row.name))
    for row in READ_ONLY
]
