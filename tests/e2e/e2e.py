"""Small framework for the end-to-end cases: a case lays out a scratch tree,
maps drive letters through a scratch WINEPREFIX, runs the built program and
checks its console bytes, exit status and files."""

import os
import shutil
import subprocess
import tempfile
import threading
from dataclasses import dataclass, field
from typing import Callable, Dict, List, Optional, Union

import wine_prefix

BANNER = (b"Tolvane Control File Convertor Version 2.60\r\n"
          b"Converts Tolvane.Evt and Tolvane.Cfg into Tolvane.Prm and Mail.Sys\r\n\r\n")
INCOMPLETE = "Not enough information to establish Netmail session"
PRM_SUCCESS = ("Version 16 Control file successfully written\n"
               "vQLT 1.30 or above is required to use it\n\n")
MAIL_SYS_SUCCESS = "MAIL.SYS file successfully written\n"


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
