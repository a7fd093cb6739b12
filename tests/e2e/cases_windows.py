"""The Windows program among other Windows programs: a mailer or an indexer
that holds the configuration or output files open, Ctrl+C while the output
is being replaced, and hidden and system attributes of the old file. The
other programs are played by the helper holdfile.exe (tests/win32), run
under the same Wine server as the converter, which enforces the sharing."""

import glob
import os
import select
import shutil
import signal
import subprocess
import time

from e2e import (Case, MAIL_SYS_SUCCESS, PRM_SUCCESS, all_of, error_stop, summary)
from records import check_prm

CONFIG = ("System Windows Test\nSysop  Jane Sysop\nInclude Points.Inc\n"
          "NetMail mail\\netmail\nNetFile mail\\inbound\nHold mail\\outbound\n")
POINTS = "Address 2:250/301\nAka 2:250/302\n"
DIRECTORIES = ["mail/netmail", "mail/inbound", "mail/outbound"]
SUMMARY = summary("Windows Test", "Jane Sysop", ["2:250/301.0", "2:250/302.0"],
                  "Mail\\Netmail\\", "Mail\\Inbound\\")
FILES = {"Tolvane.Cfg": CONFIG, "Points.Inc": POINTS}
OLD_PRM = b"an older Tolvane.Prm that a failed run must leave alone\n"
OLD_MAIL_SYS = b"an older Mail.Sys\n"
IN_USE = "  the file is in use by another program\n"
NOT_ON_NATIVE = {"native": "plays other Windows programs with a helper built for the Windows leg"}
# Wine ends a program with the low byte of its Windows exit status, and the
# program ends an interrupted run with STATUS_CONTROL_C_EXIT (0xC000013A).
INTERRUPTED = 0x3A


def windows_name(path):
    """The name of a host path on Wine's drive z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def helper(*args, wait_for=None):
    """Starts holdfile.exe under Wine; waits for its first line when asked."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
           "HOME": os.environ.get("HOME", "/"),
           "WINEPREFIX": os.environ["TOLVCTL_WINEPREFIX"], "WINEDEBUG": "-all"}
    process = subprocess.Popen([shutil.which("wine") or "wine", os.environ["TOLVCTL_HOLDFILE"]]
                               + list(args), env=env, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if wait_for is not None:
        expect_line(process, wait_for)
    return process


def expect_line(process, text, timeout=30.0):
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    line = process.stdout.readline().decode("latin-1").strip() if ready else "(nothing)"
    if line != text:
        process.kill()
        raise AssertionError("holdfile said %r, expected %r" % (line, text))


def let_go(process):
    """Tells the helper to close its file and waits until it has."""
    if process.poll() is None:
        process.stdin.write(b"\n")
        process.stdin.flush()
    process.stdin.close()
    process.wait(timeout=30)


def wait_for_temporary(process, root, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if glob.glob(os.path.join(root, ".tolvctl-*.tmp")):
            return
        if process.poll() is not None:
            raise AssertionError("the run ended before it wrote its temporary file")
        time.sleep(0.005)
    raise AssertionError("no temporary file appeared")


class Scene:
    """The helpers of one case: started in setup, let go in check."""

    def __init__(self):
        self.helpers = {}

    def start(self, label, *args, wait_for):
        self.helpers[label] = helper(*args, wait_for=wait_for)

    def finish(self, result):
        for process in self.helpers.values():
            let_go(process)
        self.helpers = {}


def scene_case(name, start, during=None, files=None, **fields):
    scene = Scene()
    checks = fields.pop("check", None)

    def setup(root):
        start(scene, root)

    def run_during(process, root):
        if during:
            during(scene, process, root)

    def check(result):
        scene.finish(result)
        if checks:
            checks(result)
    return Case(name="windows." + name, files=dict(files or FILES), dirs=DIRECTORIES,
                setup=setup, during=run_during, check=check, skip_on=NOT_ON_NATIVE,
                timeout=30.0, **fields)


def unchanged(relative, content):
    def check(result):
        got = result.read(relative)
        if got != content:
            raise AssertionError("%s changed: %r, expected %r" % (relative, got, content))
    return check


def no_temporary(result):
    left = glob.glob(os.path.join(result.root, ".tolvctl-*.tmp"))
    if left:
        raise AssertionError("temporary files left behind: %r" % left)


def new_prm(result):
    check_prm(result.read("Tolvane.Prm"), addresses=[(2, 250, 301, 0), (2, 250, 302, 0)])


def attributes(result, relative):
    process = helper("attributes", windows_name(result.path(relative)))
    out, _ = process.communicate(timeout=30)
    return out.decode("latin-1").strip()


def holds(relative, access, share):
    def start(scene, root):
        scene.start(relative, "hold", windows_name(os.path.join(root, relative)), access, share,
                    wait_for="held")
    return start


def release_when_temporary_appears(label):
    def during(scene, process, root):
        wait_for_temporary(process, root)
        let_go(scene.helpers.pop(label))
    return during


def prm_held_and_indexer(hold_ms):
    def start(scene, root):
        holds("Tolvane.Prm", "r", "rw")(scene, root)
        scene.start("indexer", "catch", windows_name(root), "r", "rw", str(hold_ms),
                    wait_for="watching")
    return start


def release_prm_when_caught(scene, process, root):
    expect_line(scene.helpers["indexer"], "caught")
    let_go(scene.helpers.pop("Tolvane.Prm"))


def interrupt_when_temporary_appears(scene, process, root):
    wait_for_temporary(process, root)
    # Wine turns SIGINT into the console's Ctrl+C event.
    process.send_signal(signal.SIGINT)


def mark_hidden_and_system(root):
    status = helper("attrib", windows_name(os.path.join(root, "Tolvane.Prm")), "+h", "+s").wait(30)
    assert status == 0, "holdfile attrib failed"


def attributes_are(relative, letters):
    def check(result):
        got = attributes(result, relative)
        assert got == letters, "%s has attributes %r, expected %r" % (relative, got, letters)
    return check


WITH_OLD = dict(FILES, **{"Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS})
SUCCESS = SUMMARY + PRM_SUCCESS + MAIL_SYS_SUCCESS
PRM_IN_USE = SUMMARY + error_stop("Unable to open TOLVANE.PRM") + IN_USE
KEPT = all_of(unchanged("Tolvane.Prm", OLD_PRM), unchanged("Mail.Sys", OLD_MAIL_SYS),
              no_temporary)

CASES = [
    # A program that shares nothing keeps the Include from the run for good:
    # the run stops rather than write files without its addresses.
    scene_case("include_held_sharing_nothing", holds("Points.Inc", "r", "-"), files=WITH_OLD,
               stdout=error_stop("Unable to read Points.Inc") + IN_USE, status=1, check=KEPT),
    # One that holds it with delete access but shares reading does not.
    scene_case("include_held_with_delete_access", holds("Points.Inc", "d", "rw"),
               stdout=SUCCESS, check=all_of(new_prm, no_temporary)),
    # The mailer holds its parameter file and lets go while the run waits.
    scene_case("tolvane_prm_held_for_a_moment", holds("Tolvane.Prm", "r", "rw"),
               during=release_when_temporary_appears("Tolvane.Prm"), files=WITH_OLD,
               stdout=SUCCESS, check=all_of(new_prm, no_temporary)),
    scene_case("tolvane_prm_held_throughout", holds("Tolvane.Prm", "r", "rw"), files=WITH_OLD,
               stdout=PRM_IN_USE, status=1, check=KEPT),
    # An indexer opens the new temporary file for a moment: the rename waits.
    scene_case("indexer_holds_the_temporary_for_a_moment", prm_held_and_indexer(300),
               during=release_prm_when_caught, files=WITH_OLD, stdout=SUCCESS,
               check=all_of(new_prm, no_temporary)),
    # It still holds the temporary when the run gives up on the held
    # Tolvane.Prm: the removal waits for it too.
    scene_case("indexer_holds_the_temporary_when_the_run_gives_up", prm_held_and_indexer(2300),
               files=WITH_OLD, stdout=PRM_IN_USE, status=1, check=KEPT),
    # Ctrl+C while the run waits to replace Tolvane.Prm.
    scene_case("ctrl_c_while_replacing", holds("Tolvane.Prm", "r", "rw"),
               during=interrupt_when_temporary_appears, files=WITH_OLD, stdout=SUMMARY,
               status=INTERRUPTED, check=KEPT),
    # Hidden and system attributes of the old file stay; a new file is plain.
    Case(name="windows.attributes_of_the_old_file_kept", files=WITH_OLD, dirs=DIRECTORIES,
         setup=mark_hidden_and_system, skip_on=NOT_ON_NATIVE, stdout=SUCCESS,
         check=all_of(new_prm, no_temporary, attributes_are("Tolvane.Prm", "AHS"))),
    Case(name="windows.new_output_plain", files=FILES, dirs=DIRECTORIES, skip_on=NOT_ON_NATIVE,
         stdout=SUCCESS, check=all_of(new_prm, attributes_are("Tolvane.Prm", "A"),
                                      attributes_are("Mail.Sys", "A"))),
]
