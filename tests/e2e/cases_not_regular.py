"""Only regular files are replaced: an output that is a device, a FIFO or a
socket, directly or through links, is refused as a directory is, with the
output's own open-failure message and the reason, and stays what it was.
An immutable output is refused as one the user may not write. Both builds
give the same reasons, under Wine too."""

import atexit
import os
import shutil
import socket
import stat
import subprocess
import tempfile
from typing import Callable, List, NamedTuple

from e2e import (Case, DIRECTORIES, FAULT_CONFIG as CONFIG, FAULT_SUMMARY as SUMMARY, OLD_MAIL_SYS,
                 OLD_PRM, OPEN_MAIL_SYS, OPEN_PRM, PRM_SUCCESS, all_of, error_stop, fifo, new_prm,
                 no_temporary, null_device, symlink as link, unchanged)

NOT_REGULAR = "it is not a regular file"


def unix_socket(relative):
    def setup(root):
        os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(os.path.join(root, relative))
        listener.close()
    return setup


def setups(*steps):
    def setup(root):
        for step in steps:
            step(root)
    return setup


def still(relative, kind):
    """A check that `relative` is still what it was: a link if it was one,
    leading to a file of `kind` (a stat.S_IS* test)."""
    def check(result):
        mode = os.stat(result.path(relative)).st_mode
        assert kind(mode), "%s is now of mode %o" % (relative, mode)
    return check


def still_link(relative):
    def check(result):
        assert os.path.islink(result.path(relative)), "%s is no longer a link" % relative
    return check


class NotRegularRow(NamedTuple):
    name: str
    setup: Callable[[str], None]
    refused: str  # the output refused: "Tolvane.Prm" or "Mail.Sys"
    kind: Callable[[int], bool]
    links: List[str]  # names in the tree that are links and must stay so


ROWS = [
    # Run as root, a link to /dev/null would otherwise replace the system's.
    NotRegularRow(name="faults.device_link_not_replaced",
                  setup=setups(null_device("dev/null"), link("Tolvane.Prm", "dev/null")),
                  refused="Tolvane.Prm", kind=stat.S_ISCHR, links=["Tolvane.Prm"]),
    NotRegularRow(name="faults.fifo_not_replaced", setup=fifo("Mail.Sys"), refused="Mail.Sys",
                  kind=stat.S_ISFIFO, links=[]),
    NotRegularRow(name="faults.socket_through_two_links_not_replaced",
                  setup=setups(unix_socket("run/s"), link("run/hop", "s"),
                               link("Mail.Sys", "run/hop")),
                  refused="Mail.Sys", kind=stat.S_ISSOCK, links=["Mail.Sys", "run/hop"]),
]


def not_regular_case(row):
    prm_refused = row.refused == "Tolvane.Prm"
    files = {"Tolvane.Cfg": CONFIG}
    files["Mail.Sys" if prm_refused else "Tolvane.Prm"] = OLD_MAIL_SYS if prm_refused else OLD_PRM
    kept = unchanged("Mail.Sys", OLD_MAIL_SYS) if prm_refused else new_prm()
    stdout = (SUMMARY + error_stop(OPEN_PRM, NOT_REGULAR) if prm_refused
              else SUMMARY + PRM_SUCCESS + error_stop(OPEN_MAIL_SYS, NOT_REGULAR))
    return Case(name=row.name, files=files, dirs=DIRECTORIES, setup=row.setup, stdout=stdout,
                status=1,
                check=all_of(still(row.refused, row.kind), kept, no_temporary(".", "dev", "run"),
                             *[still_link(name) for name in row.links]))


def _chattr(flag, path):
    return subprocess.run(["chattr", flag, path], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          check=False).returncode == 0


def _immutable_flag_works():
    """Whether this user may set the immutable flag on the scratch file system
    (root with CAP_LINUX_IMMUTABLE, on ext4, xfs or btrfs; not tmpfs)."""
    folder = tempfile.mkdtemp(prefix="tolvctl-e2e-")
    path = os.path.join(folder, "probe")
    open(path, "wb").close()
    try:
        return shutil.which("chattr") is not None and _chattr("+i", path)
    finally:
        _chattr("-i", path)
        shutil.rmtree(folder, ignore_errors=True)


NO_IMMUTABLE = ({} if _immutable_flag_works() else
                {leg: "the immutable flag cannot be set here (chattr +i needs root and a file "
                      "system that has it)" for leg in ("native", "wine")})


def immutable(relative):
    def setup(root):
        path = os.path.join(root, relative)
        atexit.register(_chattr, "-i", path)  # so that the tree can be removed
        if not _chattr("+i", path):
            raise AssertionError("chattr +i %s failed" % path)
    return setup


def mutable_again(relative):
    def check(result):
        _chattr("-i", result.path(relative))
    return check


# The rename of an immutable file fails; under Wine as access denied, which
# is no file held by another program: nothing holds it, and waiting does not
# help.
IMMUTABLE = Case(
    name="faults.immutable_output_not_replaced",
    files={"Tolvane.Cfg": CONFIG, "Tolvane.Prm": OLD_PRM}, dirs=DIRECTORIES,
    setup=immutable("Tolvane.Prm"),
    stdout=SUMMARY + error_stop(OPEN_PRM, "permission denied"), status=1,
    check=all_of(mutable_again("Tolvane.Prm"), unchanged("Tolvane.Prm", OLD_PRM), no_temporary()),
    timeout=5.0, skip_on=NO_IMMUTABLE)


DANGLING = "it is a symbolic link into a directory that does not exist"
WINE_LINKS = "symbolic links are the native host's; Wine renames over the link itself"

# A link that leads into a directory that is not there cannot be written
# through; the reason says so rather than that the output does not exist.
# A link to a missing file in a directory that is there is written through.
DANGLING_LINKS = [
    Case(name="faults.dangling_link_at_tolvane_prm_into_a_missing_directory",
         files={"Tolvane.Cfg": CONFIG, "Mail.Sys": OLD_MAIL_SYS}, dirs=DIRECTORIES,
         setup=link("Tolvane.Prm", "gone/Tolvane.Prm"),
         stdout=SUMMARY + error_stop(OPEN_PRM, DANGLING), status=1,
         check=all_of(still_link("Tolvane.Prm"), unchanged("Mail.Sys", OLD_MAIL_SYS),
                      no_temporary()),
         skip_on={"wine": WINE_LINKS}),
    Case(name="faults.dangling_link_at_mail_sys_into_a_missing_directory",
         files={"Tolvane.Cfg": CONFIG}, dirs=DIRECTORIES,
         setup=link("Mail.Sys", "/nonexistent/tolvctl/Mail.Sys"),
         stdout=SUMMARY + PRM_SUCCESS + error_stop(OPEN_MAIL_SYS, DANGLING), status=1,
         check=all_of(still_link("Mail.Sys"), new_prm(), no_temporary()),
         skip_on={"wine": WINE_LINKS}),
]

CASES = [not_regular_case(row) for row in ROWS] + DANGLING_LINKS + [IMMUTABLE]
