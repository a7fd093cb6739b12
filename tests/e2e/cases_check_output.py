"""tolvcheck --dump on what is no record file and on many files, and every
kind of output that cannot reach its reader: a full disk, a closed pipe."""

import os
import struct
from typing import Callable, Dict, List, NamedTuple, Optional

from e2e import Case, FileContent, fifo, native_text


def control_file(version):
    image = bytearray(765)
    image[0] = version
    struct.pack_into("<4h", image, 2, 2, 250, 300, 0)
    return bytes(image)


class Dump(NamedTuple):
    """--dump of some files, and what it says of them."""
    name: str
    args: List[str]
    status: int
    out_lines: List[str]  # lines standard output holds
    err_lines: List[str]  # standard error, exactly
    files: Dict[str, FileContent] = {}
    dirs: List[str] = []
    setup: Optional[Callable[[str], None]] = None


DUMPS = [
    # With no writer a FIFO would hold the open (or the first read) for ever.
    Dump(name="check.dump_refuses_a_fifo_at_once", args=["--dump", "Waiting.Prm", "Good.Prm"],
         status=2, files={"Good.Prm": control_file(16)}, setup=fifo("Waiting.Prm"),
         out_lines=["Good.Prm: a version 16 control file (Tolvane.Prm, 765 bytes)"],
         err_lines=["tolvcheck: Waiting.Prm: cannot be opened: it is not a regular file"]),
    Dump(name="check.dump_refuses_a_directory", args=["--dump", "Folder.Prm"], status=2,
         dirs=["Folder.Prm"], out_lines=[],
         err_lines=["tolvcheck: Folder.Prm: cannot be opened: it is not a regular file"]),
    Dump(name="check.dump_heading_gives_the_version_byte_it_finds",
         args=["--dump", "Zero.Prm", "Odd.Prm", "Good.Prm"], status=0,
         files={"Zero.Prm": control_file(0), "Odd.Prm": control_file(249),
                "Good.Prm": control_file(16)},
         out_lines=["Zero.Prm: a control file with version byte 0, not the version 16 that "
                    "tolvctl writes (Tolvane.Prm, 765 bytes)",
                    "Odd.Prm: a control file with version byte 249, not the version 16 that "
                    "tolvctl writes (Tolvane.Prm, 765 bytes)",
                    "Good.Prm: a version 16 control file (Tolvane.Prm, 765 bytes)"],
         err_lines=[]),
]


def dump_case(row):
    def check(result):
        out = native_text(result.stdout).split("\n")
        for line in row.out_lines:
            assert line in out, "no line %r in:\n%s" % (line, "\n".join(out))
        err = native_text(result.stderr)
        assert err == "".join(line + "\n" for line in row.err_lines), err
    return Case(name=row.name, program="tolvcheck", args=row.args, files=row.files,
                dirs=row.dirs, setup=row.setup, status=row.status, check_stderr=False,
                check=check, timeout=10.0)


MANY = 3000


def check_many_files_in_bounded_memory(result):
    names = [str(number) for number in range(MANY)]
    few = result.run("tolvcheck", ["--json", "--dump"] + names[:30], measure=True)
    many = result.run("tolvcheck", ["--json", "--dump"] + names, measure=True)
    assert few.status == 0 and many.status == 0, (few.stderr, many.stderr)
    assert native_text(many.stdout).count('"kind": "Tolvane.Prm"') == MANY // 2
    # Each file's fields take some 40 KiB while they are decoded; kept until
    # the end, 3,000 files took more than 130 MiB.
    assert many.peak_kib < few.peak_kib + 16 * 1024, \
        "%d KiB for %d files, %d KiB for 30" % (many.peak_kib, MANY, few.peak_kib)


def lost_output(how):
    """preexec: standard output becomes what cannot take text."""
    def preexec():
        if how == "full disk":
            target = os.open("/dev/full", os.O_WRONLY)
        else:
            reading, target = os.pipe()
            os.close(reading)
        os.dup2(target, 1)
        os.close(target)
    return preexec


class LostOutput(NamedTuple):
    name: str
    args: List[str]
    how: str  # "full disk" or "closed pipe"
    reason: str


LOST_OUTPUTS = [
    LostOutput(name="check.report_to_a_full_disk_is_exit_status_2", args=[], how="full disk",
               reason="the disk is full"),
    LostOutput(name="check.json_report_to_a_full_disk_is_exit_status_2", args=["--json"],
               how="full disk", reason="the disk is full"),
    LostOutput(name="check.dump_to_a_full_disk_is_exit_status_2", args=["--dump", "Good.Prm"],
               how="full disk", reason="the disk is full"),
    LostOutput(name="check.report_to_a_closed_pipe_is_exit_status_2", args=[],
               how="closed pipe", reason="the pipe is closed: nothing reads it any more"),
    LostOutput(name="check.json_dump_to_a_closed_pipe_is_exit_status_2",
               args=["--json", "--dump", "Good.Prm"], how="closed pipe",
               reason="the pipe is closed: nothing reads it any more"),
]


def lost_output_case(row):
    def check(result):
        err = native_text(result.stderr)
        assert err == "tolvcheck: the output could not be written: %s\n" % row.reason, err
    return Case(name=row.name, program="tolvcheck", args=row.args,
                files={"Tolvane.Cfg": "System S\nSysop O\n", "Good.Prm": control_file(16)},
                preexec=lost_output(row.how), status=2, check_stderr=False, check=check)


CASES = [dump_case(row) for row in DUMPS] + [lost_output_case(row) for row in LOST_OUTPUTS] + [
    Case(name="check.dump_of_3000_files_takes_no_more_memory_than_of_30", program="tolvcheck",
         args=["--version"],
         files={str(number): control_file(16) if number % 2 == 0 else bytes(174)
                for number in range(MANY)},
         # Without its quarantine of freed memory, AddressSanitizer's peak is
         # the program's own.
         env={"ASAN_OPTIONS": "quarantine_size_mb=0"},
         skip_on={"wine": "the process the test waits for is Wine's loader, not the program"},
         check=check_many_files_in_bounded_memory),
]
