"""What Wine does to the Windows build that the program cannot change, as
the WINDOWS section of tolvctl(1) lists it: another program's lock on the
configuration does not stop the read, a current directory of more than
about 260 characters makes Wine start the program in C:\\windows, and with
both standard streams closed Wine ends the process before the program
runs. Each row holds the manual page to what Wine does."""

import os

from e2e import (DIRECTORIES, INCOMPLETE, MAIL_SYS_SUCCESS, PRM_SUCCESS, WINDOWS_FILES as FILES,
                 WINDOWS_SUMMARY as SUMMARY, Case, DEFAULT_ADDRESS, error_stop, locks, scene_case,
                 summary)

WINE_ONLY = {"native": "the native build meets no Wine"}
# Five directories of 60 characters below the scratch root: over 300.
LONG_CWD = "/".join(["c" * 60] * 5)


def said_by_wine(text):
    def check(result):
        assert text in result.stderr.decode("latin-1", "replace"), \
            "standard error %r" % result.stderr
    return check


def close_standard_streams():
    os.close(1)
    os.close(2)


def nothing_written(result):
    for name in ("Tolvane.Prm", "Mail.Sys"):
        assert not result.exists(name), "%s was written" % name


CASES = [
    scene_case("locked_configuration_is_read_under_wine", locks("Tolvane.Cfg"), files=FILES,
               stdout=SUMMARY + PRM_SUCCESS + MAIL_SYS_SUCCESS),
    Case(name="wine.long_current_directory_starts_in_the_windows_directory",
         files={LONG_CWD + "/Tolvane.Cfg": FILES["Tolvane.Cfg"]}, cwd=LONG_CWD,
         stdout=summary(addresses=[DEFAULT_ADDRESS]) + error_stop(INCOMPLETE), status=1,
         check_stderr=False, check=said_by_wine("could not open working directory"),
         skip_on=dict(WINE_ONLY, native="the native build takes a current directory of any "
                                        "length (cases_long_paths.py)")),
    Case(name="wine.closed_standard_streams_end_the_process_before_the_program",
         files=FILES, dirs=DIRECTORIES, preexec=close_standard_streams, stdout="", status=0,
         stderr=b"", check=nothing_written, skip_on=WINE_ONLY),
]
