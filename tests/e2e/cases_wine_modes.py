"""The mode of an output that the Windows build replaces under Wine is never
wider than the old one in any class. Wine shows a Windows program only the
owner's and the others' read and write bits, and gives a new file's group
either the owner's bits or the others': the group gets nothing, no execute
bit is kept, and where both classes cannot keep their bits at once, the one
with more keeps them (the owner on a tie). Run as root, the new file is
root's: a Windows program cannot give a file away (tolvctl(1))."""

import os
from typing import NamedTuple

from e2e import (AS_ROOT, DIRECTORIES, MAIL_SYS_SUCCESS, NEEDS_ROOT, NOBODY, PRM_SUCCESS,
                 WINDOWS_NEW_PRM as new_prm, WINDOWS_SUMMARY as SUMMARY,
                 WINDOWS_WITH_OLD as WITH_OLD, Case, all_of, chmod_all, modes_are, no_temporary,
                 umask)

NATIVE_MODES = {"native": "the native build keeps the mode exactly with fchmod "
                          "(cases_replaced_files.py)"}


class ModeRow(NamedTuple):
    old: int
    new: int
    umask: int = 0o022


ROWS = [
    ModeRow(0o600, 0o600),
    ModeRow(0o644, 0o604),   # the group's read is not shown
    ModeRow(0o640, 0o600),
    ModeRow(0o604, 0o604),
    ModeRow(0o606, 0o606),
    ModeRow(0o602, 0o602),
    ModeRow(0o664, 0o604),
    ModeRow(0o755, 0o604),   # no execute bit is shown
    ModeRow(0o704, 0o604),
    ModeRow(0o406, 0o006),   # the owner's read alone cannot go with others' bits
    ModeRow(0o064, 0o004),
    ModeRow(0o460, 0o400),
    ModeRow(0o200, 0o200),
    ModeRow(0o222, 0o200),   # a tie: the owner keeps its write
    ModeRow(0o020, 0o000),
    ModeRow(0o002, 0o002),
    # Marking the file not read-only gives the owner its read and write, and
    # others write where this umask lets it: then others get nothing.
    ModeRow(0o604, 0o600, umask=0o000),
    ModeRow(0o606, 0o606, umask=0o000),
]


def mode_case(row):
    return Case(
        name="wine.replaced_mode_%04o_becomes_%04o%s"
             % (row.old, row.new, "" if row.umask == 0o022 else "_under_umask_%03o" % row.umask),
        files=WITH_OLD, dirs=DIRECTORIES, setup=chmod_all({"Tolvane.Prm": row.old}),
        preexec=umask(row.umask), skip_on=NATIVE_MODES,
        stdout=SUMMARY + PRM_SUCCESS + MAIL_SYS_SUCCESS,
        check=all_of(new_prm, no_temporary(),
                     modes_are({"Tolvane.Prm": row.new})))


def given_to_nobody(root):
    os.lchown(os.path.join(root, "Tolvane.Prm"), NOBODY, NOBODY)
    os.chmod(os.path.join(root, "Tolvane.Prm"), 0o640)


def owned_by_root(result):
    info = os.stat(result.path("Tolvane.Prm"))
    assert (info.st_uid, info.st_gid) == (0, 0), \
        "Tolvane.Prm is owned by %d:%d" % (info.st_uid, info.st_gid)


CASES = [mode_case(row) for row in ROWS] + [
    # Documented: the native build keeps the owner (cases_replaced_files.py).
    Case(name="wine.replaced_output_of_another_user_becomes_roots", files=WITH_OLD,
         dirs=DIRECTORIES, setup=given_to_nobody, preexec=umask(0o022),
         skip_on=dict(NATIVE_MODES, **({} if AS_ROOT else {"wine": NEEDS_ROOT})),
         stdout=SUMMARY + PRM_SUCCESS + MAIL_SYS_SUCCESS,
         check=all_of(new_prm, owned_by_root, modes_are({"Tolvane.Prm": 0o600}))),
]
