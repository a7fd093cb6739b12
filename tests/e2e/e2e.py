"""Small framework for the end-to-end cases: a case lays out a scratch tree,
maps drive letters through a scratch WINEPREFIX, runs the built program and
checks its console bytes, exit status and files."""

import atexit
import ctypes
import glob
import json
import os
import select
import shutil
import stat
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass, field
from typing import Callable, Dict, List, Optional, Union

import wine_prefix
from records import check_mail_sys, check_prm

BANNER = (b"Tolvane Control File Convertor Version 2.60\r\n"
          b"Converts Tolvane.Evt and Tolvane.Cfg into Tolvane.Prm and Mail.Sys\r\n\r\n")
INCOMPLETE = "Not enough information to establish Netmail session"
PRM_SUCCESS = ("Version 16 Control file successfully written\n"
               "vQLT 1.30 or above is required to use it\n\n")
MAIL_SYS_SUCCESS = "MAIL.SYS file successfully written\n"
OPEN_PRM = "Unable to open TOLVANE.PRM"
WRITE_PRM = "Could not write control file data to TOLVANE.PRM"
OPEN_MAIL_SYS = "Could not open MAIL.SYS"
WRITE_MAIL_SYS = "Unable to write data to MAIL.SYS"


def console(text: str) -> bytes:
    """Console bytes of a text: every line feed becomes CR LF."""
    return text.encode("latin-1").replace(b"\n", b"\r\n")


def error_stop(message: str, reason: Optional[str] = None) -> str:
    """An error stop, with the indented line that says why when there is one."""
    return "\r\n" + message + "\n" + ("  " + reason + "\n" if reason else "")


def summary(system=None, sysop=None, addresses=(), netmail=None, netfile=None) -> str:
    text = ""
    if system is not None:
        text += "System: %s\n" % system
    if sysop is not None:
        text += "Sysop:  %s\n" % sysop
    for address in addresses:
        text += "Address %s\n" % address
    if netmail is not None:
        text += "Net Mailpath %s\n" % netmail
    if netfile is not None:
        text += "Net Filepath %s\n" % netfile
    return text + "\n"


DEFAULT_ADDRESS = "1:65535/65535.0"


def incomplete(system=None, sysop=None, addresses=(DEFAULT_ADDRESS,), before="") -> str:
    """Standard output of a run that reads names and addresses and stops."""
    return before + summary(system, sysop, list(addresses)) + error_stop(INCOMPLETE)


# The usual mail tree of the cases: drive m: with its three directories, the
# lines that name them, and the settings they give.
DRIVES = {"m": "mdrive"}
MAIL_DIRS = ["mdrive/mail/netmail", "mdrive/mail/inbound", "mdrive/mail/hold"]
DIRECTORY_LINES = "NetMail m:\\mail\\netmail\nNetFile m:\\mail\\inbound\nHold m:\\mail\\hold\n"
NETMAIL = "M:\\Mail\\Netmail\\"
NETFILE = "M:\\Mail\\Inbound\\"

FileContent = Union[bytes, str]
MIN_TIMEOUT = 5.0


@dataclass
class Result:
    root: str
    stdout: bytes
    stderr: bytes
    status: int
    # Runs a program ("tolvctl" or "tolvcheck") with arguments in the same
    # tree and environment, as the same user, while the case's checks run;
    # a wrapper, such as strace and its options, goes before the program.
    rerun: Optional[Callable[[str, List[str], bool, List[str]], "Result"]] = None
    # The peak resident memory of the program's process, for a run measured.
    peak_kib: Optional[int] = None

    def run(self, program: str, args=(), measure: bool = False, wrapper=()) -> "Result":
        return self.rerun(program, list(args), measure, list(wrapper))

    def path(self, relative: str) -> str:
        return os.path.join(self.root, relative)

    def read(self, relative: str) -> bytes:
        with open(self.path(relative), "rb") as handle:
            return handle.read()

    def exists(self, relative: str) -> bool:
        return os.path.lexists(self.path(relative))


@dataclass
class Case:
    """One run of the program.

    files: path (relative to the scratch root, '/' separated) -> content;
      a str is written with LF ends as latin-1, bytes as they are.
    dirs: directories to create.
    drives: drive letter -> directory under the root that it maps to.
    cwd: directory the program runs in, relative to the root.
    env: extra environment; the value "{root}" in it is replaced by the
      scratch root's path.
    stdout: the exact expected standard output as text, or None to leave it
      unchecked; tolvctl's line feeds become CR LF, tolvcheck's are the
      platform's own.
    status: the expected exit status.
    check: called with the Result for further checks; raise AssertionError.
    skip_on: legs ("native", "wine") this case does not run on, with why.
    """
    name: str
    files: Dict[str, FileContent] = field(default_factory=dict)
    dirs: List[str] = field(default_factory=list)
    drives: Dict[str, str] = field(default_factory=dict)
    cwd: str = "."
    env: Dict[str, str] = field(default_factory=dict)
    stdout: Optional[str] = None
    status: Optional[int] = 0  # None: left to `check`
    check: Optional[Callable[[Result], None]] = None
    skip_on: Dict[str, str] = field(default_factory=dict)
    setup: Optional[Callable[[str], None]] = None
    preexec: Optional[Callable[[], None]] = None
    # Seconds the run may take; at least MIN_TIMEOUT, and none under the
    # sanitizers, which make a run many times slower.
    timeout: float = 60.0
    # Called with the running program's process and the scratch root, for
    # cases that act while it runs; its standard output is read afterwards.
    during: Optional[Callable[[subprocess.Popen, str], None]] = None
    # The program run and its arguments; tolvcheck prints no banner, so its
    # standard error must be `stderr` (empty unless given), or is left to
    # `check` when check_stderr is False.
    program: str = "tolvctl"
    args: List[str] = field(default_factory=list)
    stderr: Optional[bytes] = None
    check_stderr: bool = True
    # Under Wine: a Unix locale (such as "ja_JP.SJIS", generated for the
    # run) that sets Windows' ANSI code page, in a prefix of its own.
    wine_locale: Optional[str] = None


def _write(path: str, content: FileContent) -> None:
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = content.encode("latin-1") if isinstance(content, str) else content
    with open(path, "wb") as handle:
        handle.write(data)


class Leg:
    """How the program is started: natively, or under an emulator (wine)."""

    def __init__(self, program: str, emulator: List[str], check_program: Optional[str] = None,
                 sanitized: bool = False):
        self.program = program
        self.sanitized = sanitized
        self.check_program = check_program
        self.emulator = emulator
        self.name = "wine" if emulator else "native"
        # Under Wine one prefix serves every case (see wine_prefix.py).
        self.wine_prefix = (os.environ.get("TOLVCTL_WINEPREFIX")
                            or os.path.join(os.path.dirname(program), "wine-prefix"))
        self._lease = None

    def prepare_prefix(self, scratch: str, locale: Optional[str] = None) -> str:
        if not self.emulator:
            prefix = os.path.join(scratch, "prefix")
            os.makedirs(os.path.join(prefix, "dosdevices"), exist_ok=True)
            return prefix
        prefix = self.wine_prefix
        if locale:
            prefix = wine_prefix.locale_prefix(self.wine_prefix, locale)
        wine_prefix.ensure(prefix, self.emulator[0], locale)
        self._lease = wine_prefix.DriveLease(prefix)
        return prefix

    def finish(self) -> None:
        """Gives the drive letters back once the case has run."""
        if self._lease is not None:
            self._lease.release()
            self._lease = None

    def command(self, program: str = "tolvctl") -> List[str]:
        if program == "tolvcheck":
            if not self.check_program:
                raise AssertionError("no --check-program given to run tolvcheck")
            return self.emulator + [self.check_program]
        return self.emulator + [self.program]


def _measured_run(command, cwd, env, timeout, root, rerun) -> Result:
    """A run whose output goes to files, so that the process can be waited
    for with its resource usage."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err)
        watchdog = threading.Timer(timeout, process.kill) if timeout is not None else None
        if watchdog:
            watchdog.start()
        try:
            _, wait_status, usage = os.wait4(process.pid, 0)
        finally:
            if watchdog:
                watchdog.cancel()
        process.returncode = os.waitstatus_to_exitcode(wait_status)
        out.seek(0)
        err.seek(0)
        return Result(root, out.read(), err.read(), process.returncode, rerun,
                      peak_kib=usage.ru_maxrss)


def run_case(case: Case, leg: Leg) -> Result:
    scratch = tempfile.mkdtemp(prefix="tolvctl-e2e-")
    try:
        root = os.path.join(scratch, "root")
        os.makedirs(root)
        for directory in case.dirs:
            os.makedirs(os.path.join(root, directory), exist_ok=True)
        for relative, content in case.files.items():
            _write(os.path.join(root, relative), content)
        if case.setup:
            case.setup(root)
        prefix = leg.prepare_prefix(scratch, case.wine_locale)
        for letter, target in case.drives.items():
            target_path = os.path.join(root, target)
            os.makedirs(target_path, exist_ok=True)
            os.symlink(target_path, os.path.join(prefix, "dosdevices", letter.lower() + ":"))
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.path.join(scratch, "home"),
            "WINEPREFIX": prefix,
            "WINEDEBUG": "-all",
        }
        if case.wine_locale:
            env.update(wine_prefix.locale_environment(leg.wine_prefix, case.wine_locale))
        for key, value in case.env.items():
            env[key] = value.replace("{root}", root)
        timeout = None if leg.sanitized else case.timeout
        def rerun(program: str, args: List[str], measure: bool = False,
                  wrapper: List[str] = ()) -> Result:
            command = list(wrapper) + leg.command(program) + args
            if measure:
                return _measured_run(command, os.path.join(root, case.cwd), env, timeout, root,
                                     rerun)
            again = subprocess.run(
                command, cwd=os.path.join(root, case.cwd), env=env,
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                preexec_fn=case.preexec, timeout=timeout)
            return Result(root, again.stdout, again.stderr, again.returncode, rerun)

        with subprocess.Popen(
                leg.command(case.program) + case.args, cwd=os.path.join(root, case.cwd),
                env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=subprocess.PIPE, preexec_fn=case.preexec) as process:
            try:
                if case.during:
                    case.during(process, root)
                stdout, stderr = process.communicate(timeout=timeout)
            except BaseException:
                process.kill()
                raise
        result = Result(root, stdout, stderr, process.returncode, rerun)
        check_result(case, result)
        return result
    finally:
        leg.finish()
        shutil.rmtree(scratch, ignore_errors=True)


def check_result(case: Case, result: Result) -> None:
    expected_stderr = case.stderr if case.stderr is not None else (
        BANNER if case.program == "tolvctl" else b"")
    if case.check_stderr and result.stderr != expected_stderr:
        raise AssertionError("standard error differs:\n  got      %r\n  expected %r"
                             % (result.stderr, expected_stderr))
    if case.program == "tolvcheck":
        text = native_text(result.stdout)
        if case.stdout is not None and text != case.stdout:
            raise AssertionError("standard output differs:\n  got      %r\n  expected %r"
                                 % (text, case.stdout))
    elif case.stdout is not None and result.stdout != console(case.stdout):
        raise AssertionError("standard output differs:\n  got      %r\n  expected %r"
                             % (result.stdout, console(case.stdout)))
    if case.status is not None and result.status != case.status:
        raise AssertionError("exit status %d, expected %d; output %r"
                             % (result.status, case.status, result.stdout))
    if case.check:
        case.check(result)


def under_wine() -> bool:
    """Asked while a case runs: the leg is known only then."""
    return os.environ.get("TOLVCTL_E2E_LEG") == "wine"


def native_text(data: bytes) -> str:
    """tolvcheck's output as text with '\n' line ends, after checking that its
    line ends are the platform's own: CR LF under Wine, LF natively."""
    text = data.decode("latin-1")
    wine = os.environ.get("TOLVCTL_E2E_LEG") == "wine"
    if wine:
        bare = text.replace("\r\n", "").count("\n")
        assert bare == 0, "%d line ends without CR under Wine: %r" % (bare, data[:200])
        return text.replace("\r\n", "\n")
    assert "\r" not in text, "CR in native output: %r" % data[:200]
    return text


def expect_absent(*names):
    """A check that none of the files exists after the run."""
    def check(result: Result) -> None:
        for name in names:
            if result.exists(name):
                raise AssertionError("%s exists after the run" % name)
    return check


def directory_warning(name: str) -> str:
    """The two lines printed for a directory setting that does not pass."""
    return ("Directory '%s' does not exist!\n"
            "  Tolvane may fail to execute properly because of this!\n" % name)


def entries(result: Result, relative: str = ".") -> List[str]:
    """The names in a directory of the scratch tree, sorted."""
    return sorted(os.listdir(result.path(relative)))


def check_entries(folder: str, names: List[str]):
    """A check that a directory of the scratch tree holds exactly these names."""
    def check(result: Result) -> None:
        got = entries(result, folder)
        assert got == sorted(names), "%s holds %r, expected %r" % (folder, got, sorted(names))
    return check


def all_of(*checks):
    """A check that runs each of the given checks in turn."""
    def check(result: Result) -> None:
        for each in checks:
            each(result)
    return check


# Checks on the files a run leaves.

def unchanged(relative: str, content: Optional[bytes]):
    """A check that `relative` is still there as it was: `content`, or a
    directory when `content` is None."""
    def check(result: Result) -> None:
        if not result.exists(relative):
            raise AssertionError("%s is gone after the run" % relative)
        if os.path.isdir(result.path(relative)):
            if content is not None:
                raise AssertionError("%s is a directory after the run" % relative)
            return
        got = result.read(relative)
        if got != content:
            raise AssertionError("%s changed: %r, expected %r" % (relative, got, content))
    return check


def no_temporary(*directories: str):
    """A check that no temporary file is left in the directories (the root
    when none is given)."""
    def check(result: Result) -> None:
        for directory in directories or (".",):
            left = glob.glob(os.path.join(result.path(directory), ".tolvctl-*.tmp"))
            if left:
                raise AssertionError("temporary files left behind: %r" % left)
    return check


def new_prm(relative: str = "Tolvane.Prm", addresses=((2, 250, 301, 0),)):
    """A check that `relative` is a control file with these addresses."""
    def check(result: Result) -> None:
        check_prm(result.read(relative), addresses=list(addresses))
    return check


def new_mail_sys(result: Result) -> None:
    check_mail_sys(result.read("Mail.Sys"), 301, 250, 0, 0, "Mail\\Netmail\\", "Mail\\Inbound\\")


def both_new(result: Result) -> None:
    new_prm()(result)
    new_mail_sys(result)


def stops_with(before: str, message: str, reason: Optional[str]):
    """A check that tolvctl's output is `before`, then the error stop with
    `message` and the reason line."""
    def check(result: Result) -> None:
        expected = (before + error_stop(message, reason)).replace("\n", "\r\n").encode("latin-1")
        if result.stdout != expected:
            raise AssertionError("standard output %r, expected %r" % (result.stdout, expected))
    return check


def modes_are(modes: Dict[str, int]):
    def check(result: Result) -> None:
        for relative, mode in modes.items():
            got = stat.S_IMODE(os.stat(result.path(relative)).st_mode)
            assert got == mode, "%s has mode %o, expected %o" % (relative, got, mode)
    return check


# Setups that give the scratch tree what a file cannot hold.

def fifo(relative: str):
    def setup(root: str) -> None:
        os.mkfifo(os.path.join(root, relative))
    return setup


def symlink(relative: str, target: str):
    def setup(root: str) -> None:
        os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
        os.symlink(target, os.path.join(root, relative))
    return setup


def read_only(relative: str):
    def setup(root: str) -> None:
        os.chmod(os.path.join(root, relative), 0o444)
    return setup


def umask(mask: int):
    def preexec() -> None:
        os.umask(mask)
    return preexec


# Preloaded into the native program by the cases that strike while it
# writes; built beside it and named by ctest (tests/CMakeLists.txt).
SHIM = os.environ.get("TOLVCTL_SIGNAL_SHIM", "")


def shim_present(root: str) -> None:
    """setup: the shim is there to preload."""
    if not os.path.isfile(SHIM):
        raise AssertionError("TOLVCTL_SIGNAL_SHIM=%r names no file; run the case through ctest"
                             % SHIM)


def chmod_all(modes: Dict[str, int]):
    def setup(root: str) -> None:
        for relative, mode in modes.items():
            os.chmod(os.path.join(root, relative), mode)
    return setup


def null_device(relative: str):
    """setup: `relative` is a character device like /dev/null, made in the
    tree, so that a build that replaces it harms nothing of the system's.
    Without the right to make device nodes the tree links to /dev/null,
    which such a user cannot replace either."""
    def setup(root: str) -> None:
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        try:
            os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, 3))
        except PermissionError:
            if os.geteuid() == 0:
                raise
            os.symlink("/dev/null", path)
    return setup


def libc_call(name: str, *args) -> None:
    libc = ctypes.CDLL(None, use_errno=True)
    if getattr(libc, name)(*args) != 0:
        error = ctypes.get_errno()
        raise OSError(error, "%s: %s (mounting a small disk needs CAP_SYS_ADMIN)"
                      % (name, os.strerror(error)))


def _mount_namespace_works() -> bool:
    """Whether this process may make a mount namespace of its own, tried in a
    child so that this process stays as it is."""
    child = os.fork()
    if child == 0:
        os._exit(0 if ctypes.CDLL(None, use_errno=True).unshare(0x20000) == 0 else 1)
    _, status = os.waitpid(child, 0)
    return os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0


# The skip of a case that mounts a disk of its own, where that is not allowed
# (a user without CAP_SYS_ADMIN).
NO_MOUNT_NAMESPACE = ({} if _mount_namespace_works()
                      else {"native": "no mount namespace of its own may be made here"})


def bind_mounted(relative: str, source: str, content: bytes):
    """setup: `source` of the scratch tree gets `content` and is mounted on
    `relative`, in a mount namespace of this test process alone."""
    def setup(root: str) -> None:
        CLONE_NEWNS, MS_BIND, MS_REC, MS_PRIVATE, MNT_DETACH = 0x20000, 0x1000, 0x4000, 0x40000, 2
        source_path, target = os.path.join(root, source), os.path.join(root, relative)
        with open(source_path, "wb") as handle:
            handle.write(content)
        open(target, "ab").close()
        libc_call("unshare", CLONE_NEWNS)
        libc_call("mount", b"none", b"/", None, MS_REC | MS_PRIVATE, None)
        libc_call("mount", source_path.encode(), target.encode(), None, MS_BIND, None)

        def tidy():
            ctypes.CDLL(None).umount2(target.encode(), MNT_DETACH)
            shutil.rmtree(os.path.dirname(root), ignore_errors=True)
        atexit.register(tidy)
    return setup


# Runs as another user: root gives the tree away and drops its privileges.
AS_ROOT = os.geteuid() == 0
NEEDS_ROOT = "giving a file to another user needs root"
NOBODY = 65534
WINE_AS_NOBODY = ("the Wine server shared by the cases runs as the test's user, and a program "
                  "of another user cannot use it")


def readable_by_nobody(relative: str, mode: int):
    """setup: the scratch tree belongs to the unprivileged user, and
    `relative` gets `mode`."""
    def setup(root: str) -> None:
        os.chmod(os.path.dirname(root), 0o755)
        if os.geteuid() == 0:
            for directory, _, names in os.walk(root):
                for name in [directory] + [os.path.join(directory, n) for n in names]:
                    os.lchown(name, NOBODY, NOBODY)
        os.chmod(os.path.join(root, relative), mode)
    return setup


def as_nobody() -> None:
    """preexec: root gives up its privileges, which would read any file."""
    if os.geteuid() == 0:
        os.setgroups([])
        os.setgid(NOBODY)
        os.setuid(NOBODY)


# The tree of the fault cases: directories relative to the configuration,
# and older outputs that a failed run must leave alone.
DIRECTORIES = ["mail/netmail", "mail/inbound", "mail/outbound"]
FAULT_CONFIG = ("System Fault Test\n"
                "Sysop  Jane Sysop\n"
                "Address 2:250/301\n"
                "NetMail mail\\netmail\n"
                "NetFile mail\\inbound\n"
                "Hold mail\\outbound\n")
FAULT_SUMMARY = summary("Fault Test", "Jane Sysop", ["2:250/301.0"],
                        "Mail\\Netmail\\", "Mail\\Inbound\\")
OLD_PRM = b"an older Tolvane.Prm that a failed run must leave alone\n" * 3
OLD_MAIL_SYS = b"an older Mail.Sys\n"


class SampleFiles(dict):
    """The files of examples/sample, read when the case runs, so that listing
    the cases needs no source directory."""

    def items(self):
        folder = os.path.join(os.environ["TOLVCTL_SOURCE_DIR"], "examples", "sample")
        files = {}
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), "rb") as handle:
                files[name] = handle.read()
        return files.items()


# tolvcheck's report, held against what tolvctl does with the same files.

CHECK_BASE = "System S\nSysop O\nAddress 2:250/300\n" + DIRECTORY_LINES  # lines 1 to 6
NATIVE_DRIVES = "drive letters are emulated by the native build only; Windows has its own"


def findings(document) -> List[str]:
    return [finding["kind"] for finding in document["findings"]]


def report_of(result: Result, *args):
    """The JSON report of the same tree, parsed."""
    again = result.run("tolvcheck", ["--json"] + list(args))
    assert again.stderr == b"", again.stderr
    return again.status, json.loads(native_text(again.stdout))


def tolvctl_agrees(result: Result, document) -> None:
    """tolvctl on the same files ends as the report says it would."""
    outcome = document["outcome"]
    refused = outcome["refused_output"]
    kept = (result.read(refused["file"]) if refused is not None and result.exists(refused["file"])
            else None)
    converted = result.run("tolvctl")
    if refused is not None:
        now = result.read(refused["file"]) if result.exists(refused["file"]) else None
        assert now == kept, "tolvctl replaced %s" % refused["file"]
    if outcome["complete"]:
        assert converted.status == 0, "tolvctl stopped: %r" % converted.stdout
        assert converted.stdout.endswith(b"MAIL.SYS file successfully written\r\n")
    else:
        assert converted.status == 1, "tolvctl exited %d" % converted.status
        message = outcome["stop_message"].encode("latin-1")
        ending = b"\r\r\n" + message + b"\r\n"
        if outcome["stop_reason"] is not None:
            ending += b"  " + outcome["stop_reason"].encode("latin-1") + b"\r\n"
        assert converted.stdout.endswith(ending), \
            "tolvctl ended %r, the report says %r" % (converted.stdout[-120:], ending)


def agrees(result: Result) -> None:
    _, document = report_of(result)
    tolvctl_agrees(result, document)


def text_lines(result: Result) -> List[str]:
    return native_text(result.stdout).split("\n")


def has_lines(*lines):
    """A check that the text report holds each line; a line may be a
    function of the result, for lines that name the scratch root."""
    def check(result: Result) -> None:
        text = text_lines(result)
        for line in lines:
            line = line(result) if callable(line) else line
            assert line in text, "no line %r in:\n%s" % (line, "\n".join(text))
    return check


# Random configurations: lines of every kind, good and bad, in one tree.

RANDOM_DIRS = ["mdrive/mail/netmail", "mdrive/mail/inbound", "mdrive/mail/hold", "mdrive/cfg",
               "local/out", "mdrive/" + "l" * 76]
ADDRESSES = ["2:250/300", "250/300", "1:234", "7", "0:1/2", "2:250/300.5", " 1: 2/ 3",
             "1 :2/3", "3:634/70 ; note", "-1/-1", "65536:1/1", "", "x"]
DIRECTORY_VALUES = ["m:\\mail\\netmail", "m:\\mail\\inbound\\", "m:/mail/hold/", "M:\\",
                    "m:", "m:\\missing", "local\\out", "q:\\mail", "", "m:\\ma?l",
                    "m:\\" + "l" * 76, "  m:\\mail\\hold  "]
NOISE = ["Baud 38400", "Port 1", "Busy ATH1|", "; comment", "% comment", "", "Zoom On",
         " System Indented", "NetMial m:\\mail\\netmail", "Adress 1:2/3", "Sysopp Jane",
         "Banner " + "=" * 300, "System " + "y" * 300, "Hold m:\\mail\\hold\0rest", "PrivNet 900"]


def random_line(rng, includes: List[str]) -> str:
    roll = rng.random()
    if roll < 0.35:
        return rng.choice(NOISE)
    if roll < 0.45:
        return rng.choice(["System", "Sysop"]) + rng.choice([" ", "  ", "\t", ""]) + rng.choice(
            ["My BBS", "J\xe9r\xf4me", "", "Jane ; sysop"])
    if roll < 0.65:
        return rng.choice(["Address", "Aka", "Point"]) + " " + rng.choice(ADDRESSES)
    if roll < 0.72:
        return "Zone " + rng.choice(["1", "2", "0", "65536", "-1", "foo"])
    if roll < 0.80:
        return rng.choice(["Boss 250/300", "Boss 2:203/411", "Boss 0/5", "Boss",
                           "PrivateNet 900", "PrivateNet 0"])
    if roll < 0.93:
        return rng.choice(["NetMail", "NetFile", "Hold"]) + " " + rng.choice(DIRECTORY_VALUES)
    return "Include " + rng.choice(includes)


# The Windows program among other Windows programs, played by holdfile.exe
# (tests/win32) under the same Wine server as the converter.

WINDOWS_CONFIG = ("System Windows Test\nSysop  Jane Sysop\nInclude Points.Inc\n"
                  "NetMail mail\\netmail\nNetFile mail\\inbound\nHold mail\\outbound\n")
WINDOWS_FILES = {"Tolvane.Cfg": WINDOWS_CONFIG, "Points.Inc": "Address 2:250/301\nAka 2:250/302\n"}
WINDOWS_SUMMARY = summary("Windows Test", "Jane Sysop", ["2:250/301.0", "2:250/302.0"],
                          "Mail\\Netmail\\", "Mail\\Inbound\\")
WINDOWS_OLD_PRM = b"an older Tolvane.Prm that a failed run must leave alone\n"
WINDOWS_WITH_OLD = dict(WINDOWS_FILES, **{"Tolvane.Prm": WINDOWS_OLD_PRM,
                                          "Mail.Sys": OLD_MAIL_SYS})
WINDOWS_NEW_PRM = new_prm(addresses=[(2, 250, 301, 0), (2, 250, 302, 0)])
WINDOWS_KEPT = all_of(unchanged("Tolvane.Prm", WINDOWS_OLD_PRM),
                      unchanged("Mail.Sys", OLD_MAIL_SYS), no_temporary())
IN_USE = "  the file is in use by another program\n"
NOT_ON_NATIVE = {"native": "plays other Windows programs with a helper built for the Windows leg"}


def windows_name(path: str) -> str:
    """The name of a host path on Wine's drive z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def helper(*args, wait_for: Optional[str] = None) -> subprocess.Popen:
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


def expect_line(process: subprocess.Popen, text: str, timeout: float = 30.0) -> None:
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    line = process.stdout.readline().decode("latin-1").strip() if ready else "(nothing)"
    if line != text:
        process.kill()
        raise AssertionError("holdfile said %r, expected %r" % (line, text))


def let_go(process: subprocess.Popen) -> None:
    """Tells the helper to close its file and waits until it has."""
    if process.poll() is None:
        process.stdin.write(b"\n")
        process.stdin.flush()
    process.stdin.close()
    process.wait(timeout=30)


def wait_for_temporary(process: subprocess.Popen, root: str, timeout: float = 20.0) -> None:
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


def scene_case(name, start, during=None, files=None, **fields) -> Case:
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
    return Case(name="windows." + name, files=dict(files or WINDOWS_FILES), dirs=DIRECTORIES,
                setup=setup, during=run_during, check=check, skip_on=NOT_ON_NATIVE,
                timeout=30.0, **fields)


def holds(relative: str, access: str, share: str):
    def start(scene, root):
        scene.start(relative, "hold", windows_name(os.path.join(root, relative)), access, share,
                    wait_for="held")
    return start


def locks(relative: str):
    def start(scene, root):
        scene.start(relative, "lock", windows_name(os.path.join(root, relative)), wait_for="held")
    return start


def prm_held_and_indexer(hold_ms: int):
    def start(scene, root):
        holds("Tolvane.Prm", "r", "rw")(scene, root)
        scene.start("indexer", "catch", windows_name(root), "r", "rw", str(hold_ms),
                    wait_for="watching")
    return start


def release_prm_when_caught(scene, process, root) -> None:
    expect_line(scene.helpers["indexer"], "caught")
    let_go(scene.helpers.pop("Tolvane.Prm"))
