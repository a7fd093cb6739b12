"""The Windows program among other Windows programs: a mailer or an indexer
that holds the configuration or output files open, Ctrl+C while the output
is being replaced, and hidden and system attributes of the old file. The
other programs are played by the helper holdfile.exe (tests/win32), run
under the same Wine server as the converter, which enforces the sharing."""

import os
import signal

from e2e import (Case, DIRECTORIES, IN_USE, MAIL_SYS_SUCCESS, NOT_ON_NATIVE, PRM_SUCCESS,
                 WINDOWS_FILES as FILES, WINDOWS_KEPT as KEPT, WINDOWS_NEW_PRM as new_prm,
                 WINDOWS_SUMMARY as SUMMARY, WINDOWS_WITH_OLD as WITH_OLD, all_of, error_stop,
                 helper, holds, let_go, no_temporary, prm_held_and_indexer, release_prm_when_caught,
                 scene_case, wait_for_temporary, windows_name)

# Wine ends a program with the low byte of its Windows exit status, and the
# program ends an interrupted run with STATUS_CONTROL_C_EXIT (0xC000013A).
INTERRUPTED = 0x3A


def attributes(result, relative):
    process = helper("attributes", windows_name(result.path(relative)))
    out, _ = process.communicate(timeout=30)
    return out.decode("latin-1").strip()


def release_when_temporary_appears(label):
    def during(scene, process, root):
        wait_for_temporary(process, root)
        let_go(scene.helpers.pop(label))
    return during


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


SUCCESS = SUMMARY + PRM_SUCCESS + MAIL_SYS_SUCCESS
PRM_IN_USE = SUMMARY + error_stop("Unable to open TOLVANE.PRM") + IN_USE
CASES = [
    # A program that shares nothing keeps the Include from the run for good:
    # the run stops rather than write files without its addresses.
    scene_case("include_held_sharing_nothing", holds("Points.Inc", "r", "-"), files=WITH_OLD,
               stdout=error_stop("Unable to read Points.Inc") + IN_USE, status=1, check=KEPT),
    # One that holds it with delete access but shares reading does not.
    scene_case("include_held_with_delete_access", holds("Points.Inc", "d", "rw"),
               stdout=SUCCESS, check=all_of(new_prm, no_temporary())),
    # The mailer holds its parameter file and lets go while the run waits.
    scene_case("tolvane_prm_held_for_a_moment", holds("Tolvane.Prm", "r", "rw"),
               during=release_when_temporary_appears("Tolvane.Prm"), files=WITH_OLD,
               stdout=SUCCESS, check=all_of(new_prm, no_temporary())),
    scene_case("tolvane_prm_held_throughout", holds("Tolvane.Prm", "r", "rw"), files=WITH_OLD,
               stdout=PRM_IN_USE, status=1, check=KEPT),
    # An indexer opens the new temporary file for a moment: the rename waits.
    scene_case("indexer_holds_the_temporary_for_a_moment", prm_held_and_indexer(300),
               during=release_prm_when_caught, files=WITH_OLD, stdout=SUCCESS,
               check=all_of(new_prm, no_temporary())),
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
         check=all_of(new_prm, no_temporary(), attributes_are("Tolvane.Prm", "AHS"))),
    Case(name="windows.new_output_plain", files=FILES, dirs=DIRECTORIES, skip_on=NOT_ON_NATIVE,
         stdout=SUCCESS, check=all_of(new_prm, attributes_are("Tolvane.Prm", "A"),
                                      attributes_are("Mail.Sys", "A"))),
]
