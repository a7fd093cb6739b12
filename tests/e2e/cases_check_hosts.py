"""tolvcheck on how names lie on this host: host paths with the drive link
resolved, an unmapped drive that says where it was looked for, locations
an editor can open, names no file can have, and the refusals tolvctl meets
foreseen through the same question tolvctl asks before it writes. Every
report is held against what tolvctl does with the same files."""

import os

from e2e import (AS_ROOT, CHECK_BASE as BASE, Case, DRIVES, MAIL_DIRS, NATIVE_DRIVES, NEEDS_ROOT,
                 NO_MOUNT_NAMESPACE, OLD_PRM, WINE_AS_NOBODY, agrees, all_of, as_nobody,
                 bind_mounted, has_lines)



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
