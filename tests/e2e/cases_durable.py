"""A reported success survives a power cut: after each rename the native
build syncs the directory that received it (the link's target's, where an
output is a link), before that file's success line; a sync that fails is a
write failure, with the new file in place."""

import os
import re
import shutil

from e2e import (Case, DIRECTORIES, FAULT_CONFIG as CONFIG, FAULT_SUMMARY as SUMMARY,
                 MAIL_SYS_SUCCESS, OLD_MAIL_SYS, OLD_PRM, PRM_SUCCESS, SHIM, WRITE_MAIL_SYS,
                 WRITE_PRM, all_of, new_mail_sys, new_prm, no_temporary, shim_present, symlink,
                 unchanged)

STRACE = shutil.which("strace")
NATIVE_SYNC = ("the Windows build renames with MOVEFILE_WRITE_THROUGH, which returns once the "
               "rename is on disk; it has no directory to sync")
NOT_SYNCED = "the new file is in place, but the system did not confirm that it is on the disk"
EIO = 5

CALL = re.compile(r'^\d+ +(\w+)\((.*)\) += (-?\d+)')


def traced_calls(result):
    """tolvctl run again under strace: each call as (name, arguments, result),
    in order."""
    trace = os.path.join(result.root, "..", "calls.trace")
    again = result.run("tolvctl", wrapper=[STRACE, "-f", "-qq", "-s", "256", "-o", trace, "-e",
                                           "trace=openat,fsync,syncfs,rename,renameat,renameat2,"
                                           "write"])
    assert again.stdout == result.stdout, "under strace: %r" % again.stdout[-200:]
    calls = []
    with open(trace) as handle:
        for line in handle:
            found = CALL.match(line)
            if found:
                calls.append((found.group(1), found.group(2), int(found.group(3))))
    return calls


def quoted(arguments, index):
    return re.findall(r'"((?:[^"\\]|\\.)*)"', arguments)[index]


def synced_before_success(calls, target, success):
    """After the rename onto `target`, the directory that holds it is opened
    and synced, before the console write that holds `success` and before
    the next rename."""
    renames = [i for i, (name, arguments, _) in enumerate(calls)
               if name.startswith("rename") and quoted(arguments, -1) == target]
    assert len(renames) == 1, "renames onto %s: %r" % (target, renames)
    directory = os.path.dirname(target) or "."
    descriptor = None
    for name, arguments, value in calls[renames[0] + 1:]:
        if name.startswith("rename"):
            break
        if name == "write" and success in arguments:
            break
        if name == "openat" and quoted(arguments, 0) == directory and "O_DIRECTORY" in arguments:
            descriptor = value
        if name == "fsync" and descriptor is not None and arguments == str(descriptor):
            assert value == 0, "fsync of %s gave %d" % (directory, value)
            return
    raise AssertionError("%s was not synced after the rename onto %s and before %r"
                         % (directory, target, success))


def both_synced(result):
    calls = traced_calls(result)
    synced_before_success(calls, "Tolvane.Prm", "Control file successfully written")
    # Mail.Sys is a link: the file it leads to is replaced in its directory.
    synced_before_success(calls, "store/mail.bin", "MAIL.SYS file successfully written")


def failing_directory_sync(plan=str(EIO)):
    """The environment that preloads the shim, whose fsync of a directory
    fails as `plan` says (errno, or errno:count)."""
    return {"LD_PRELOAD": SHIM, "TOLVCTL_FAIL_DIRECTORY_SYNC": plan,
            "ASAN_OPTIONS": "verify_asan_link_order=0"}


OLD_FILES = {"Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS}

CASES = [
    Case(name="durable.each_rename_is_followed_by_a_sync_of_its_directory",
         files={"Tolvane.Cfg": CONFIG, "Tolvane.Prm": OLD_PRM, "store/mail.bin": OLD_MAIL_SYS},
         dirs=DIRECTORIES, setup=symlink("Mail.Sys", "store/mail.bin"),
         stdout=SUMMARY + PRM_SUCCESS + MAIL_SYS_SUCCESS,
         check=both_synced,
         skip_on=dict({"wine": NATIVE_SYNC},
                      **({} if STRACE else {"native": "strace is not installed"}))),
    # The rename is done and cannot be taken back: the new file stays, and
    # the run stops as after a failed write, without a success line.
    Case(name="durable.failed_sync_of_the_directory_is_a_write_failure",
         files=dict(OLD_FILES, **{"Tolvane.Cfg": CONFIG}), dirs=DIRECTORIES,
         env=failing_directory_sync(), setup=shim_present,
         stdout=SUMMARY + "\r\n" + WRITE_PRM + "\n  " + NOT_SYNCED + "\n", status=1,
         check=all_of(new_prm(), unchanged("Mail.Sys", OLD_MAIL_SYS), no_temporary()),
         skip_on={"wine": NATIVE_SYNC}),
    Case(name="durable.failed_sync_of_the_directory_after_mail_sys",
         files=dict(OLD_FILES, **{"Tolvane.Cfg": CONFIG}), dirs=DIRECTORIES,
         env=failing_directory_sync("%d:2" % EIO), setup=shim_present,
         stdout=SUMMARY + PRM_SUCCESS + "\r\n" + WRITE_MAIL_SYS + "\n  " + NOT_SYNCED + "\n",
         status=1, check=all_of(new_prm(), new_mail_sys, no_temporary()),
         skip_on={"wine": NATIVE_SYNC}),
]
