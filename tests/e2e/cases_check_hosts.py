"""tolvcheck on how names lie on this host: host paths with the drive link
resolved, an unmapped drive that says where it was looked for, locations
an editor can open, names no file can have, and the refusals tolvctl meets
foreseen through the same question tolvctl asks before it writes. Every
report is held against what tolvctl does with the same files."""

import os

from cases_check import BASE, findings, report_of, tolvctl_agrees
from cases_faults import NO_MOUNT_NAMESPACE, OLD_PRM, WINE_AS_NOBODY, as_nobody
from cases_replaced_files import AS_ROOT, NEEDS_ROOT, bind_mounted
from e2e import DRIVES, MAIL_DIRS, Case, all_of, native_text

NOBODY = 65534
NATIVE_DRIVES = "drive letters are emulated by the native build only; Windows has its own"


def text_lines(result):
    return native_text(result.stdout).split("\n")


def has_lines(*lines):
    """A check that the text report holds each line; a line may be a
    function of the result, for lines that name the scratch root."""
    def check(result):
        text = text_lines(result)
        for line in lines:
            line = line(result) if callable(line) else line
            assert line in text, "no line %r in:\n%s" % (line, "\n".join(text))
    return check


def agrees(result):
    _, document = report_of(result)
    tolvctl_agrees(result, document)


def sticky_directory(root):
    """The configuration directory is sticky and world-writable, as /tmp is;
    root owns it and Tolvane.Prm, which anyone may write."""
    os.chmod(os.path.dirname(root), 0o755)
    for directory, _, names in os.walk(root):
        for name in names:
            os.chmod(os.path.join(directory, name), 0o644)
    os.chmod(root, 0o1777)
    os.chmod(os.path.join(root, "Tolvane.Prm"), 0o666)


def unchanged_prm(result):
    assert result.read("Tolvane.Prm") == OLD_PRM, "Tolvane.Prm changed"


FORECASTS = [
    Case(name="check.forecast_root_file_in_a_sticky_directory",
         program="tolvcheck", files={"Tolvane.Cfg": BASE, "Tolvane.Prm": OLD_PRM},
         dirs=MAIL_DIRS, drives=DRIVES, setup=sticky_directory, preexec=as_nobody, status=1,
         skip_on=dict({"wine": WINE_AS_NOBODY}, **({} if AS_ROOT else {"native": NEEDS_ROOT})),
         check=all_of(has_lines("  tolvctl would stop with: Unable to open TOLVANE.PRM",
                                "    permission denied"),
                      agrees, unchanged_prm)),
    Case(name="check.forecast_file_mounted_on_its_own",
         program="tolvcheck", files={"Tolvane.Cfg": BASE}, dirs=MAIL_DIRS, drives=DRIVES,
         setup=bind_mounted("Tolvane.Prm", "volume.prm", OLD_PRM), status=1,
         skip_on=dict({"wine": "Wine's server runs outside this case's mount namespace"},
                      **NO_MOUNT_NAMESPACE),
         check=all_of(has_lines("  tolvctl would stop with: Unable to open TOLVANE.PRM",
                                "    it is a mount point and cannot be replaced"),
                      agrees, unchanged_prm)),
]

HOST_PATHS = [
    Case(name="check.host_paths_with_the_drive_link_resolved",
         program="tolvcheck", files={"Tolvane.Cfg": BASE}, dirs=MAIL_DIRS, drives=DRIVES,
         skip_on={"wine": NATIVE_DRIVES},
         check=all_of(has_lines(
             lambda r: "  NetMail 'M:\\Mail\\Netmail' exists, on this host %s  from "
                       "Tolvane.Cfg:4" % r.path("mdrive/mail/netmail"),
             lambda r: "  Hold    'M:\\Mail\\Hold' exists, on this host %s  from "
                       "Tolvane.Cfg:6" % r.path("mdrive/mail/hold")), agrees)),
]

CASES = FORECASTS + HOST_PATHS
