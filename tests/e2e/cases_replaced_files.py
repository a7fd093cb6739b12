"""What a replaced output keeps of the old file on the native host: its mode
(whatever the umask), its owner and group when run as root, and symbolic
links, which are written through when they belong to the running user or
root and refused otherwise. A file mounted on its own cannot be replaced."""

import os
from typing import NamedTuple, Optional

from e2e import (AS_ROOT, Case, DIRECTORIES, FAULT_CONFIG as CONFIG, FAULT_SUMMARY as SUMMARY,
                 NEEDS_ROOT, NO_MOUNT_NAMESPACE, OLD_MAIL_SYS, OLD_PRM, OPEN_PRM, all_of,
                 bind_mounted, both_new, check_entries, chmod_all, modes_are, new_prm, no_temporary,
                 stops_with, umask, unchanged)
from records import check_mail_sys

OTHER_USER = 65534
WINE_MODES = ("POSIX modes and owners are the native host's; the Windows build keeps Windows "
              "attributes")
WINE_LINKS = "symbolic links are the native host's; Wine renames over the link itself"


def in_turn(*setups):
    def setup(root):
        for each in setups:
            each(root)
    return setup


class ModeRow(NamedTuple):
    label: str
    old_modes: Optional[dict]
    mask: int
    expected: dict


# (label, the old files' modes or None for no old files, umask, modes after)
MODES = [
    ModeRow(label="old_modes_kept_under_umask_077",
            old_modes={"Tolvane.Prm": 0o664, "Mail.Sys": 0o640}, mask=0o077,
            expected={"Tolvane.Prm": 0o664, "Mail.Sys": 0o640}),
    ModeRow(label="group_write_kept_under_umask_022",
            old_modes={"Tolvane.Prm": 0o660, "Mail.Sys": 0o666}, mask=0o022,
            expected={"Tolvane.Prm": 0o660, "Mail.Sys": 0o666}),
    ModeRow(label="new_files_take_umask_022", old_modes=None, mask=0o022,
            expected={"Tolvane.Prm": 0o644, "Mail.Sys": 0o644}),
    ModeRow(label="new_files_take_umask_077", old_modes=None, mask=0o077,
            expected={"Tolvane.Prm": 0o600, "Mail.Sys": 0o600}),
]


def mode_case(label, old_modes, mask, expected):
    files = {"Tolvane.Cfg": CONFIG}
    if old_modes is not None:
        files.update({"Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS})
    return Case(
        name="replaced." + label,
        files=files,
        dirs=DIRECTORIES,
        setup=chmod_all(old_modes or {}),
        preexec=umask(mask),
        skip_on={"wine": WINE_MODES},
        check=all_of(both_new, modes_are(expected), no_temporary()),
    )


def give_away(*relatives):
    def setup(root):
        for relative in relatives:
            os.lchown(os.path.join(root, relative), OTHER_USER, OTHER_USER)
            if not os.path.islink(os.path.join(root, relative)):
                os.chmod(os.path.join(root, relative), 0o664)
    return setup


def owned_by_other_user(*relatives):
    def check(result):
        for relative in relatives:
            info = os.lstat(result.path(relative))
            assert (info.st_uid, info.st_gid) == (OTHER_USER, OTHER_USER), \
                "%s is owned by %d:%d" % (relative, info.st_uid, info.st_gid)
    return check


OWNER = Case(
    name="replaced.owner_and_group_kept_as_root",
    files={"Tolvane.Cfg": CONFIG, "Tolvane.Prm": OLD_PRM, "Mail.Sys": OLD_MAIL_SYS},
    dirs=DIRECTORIES,
    setup=give_away("Tolvane.Prm", "Mail.Sys"),
    preexec=umask(0o077),
    skip_on=dict({"wine": WINE_MODES}, **({} if AS_ROOT else {"native": NEEDS_ROOT})),
    check=all_of(both_new, owned_by_other_user("Tolvane.Prm", "Mail.Sys"),
                 modes_are({"Tolvane.Prm": 0o664, "Mail.Sys": 0o664}), no_temporary()),
)


def links(table):
    """setup: symbolic links, name -> target; "{root}" in a target is the
    scratch root."""
    def setup(root):
        for name, target in table.items():
            os.symlink(target.replace("{root}", root), os.path.join(root, name))
    return setup


def links_kept(table):
    def check(result):
        for name, target in table.items():
            assert os.path.islink(result.path(name)), "%s is no longer a link" % name
            got = os.readlink(result.path(name))
            assert got == target.replace("{root}", result.root), \
                "%s now points to %r" % (name, got)
    return check


def new_files_at(prm, mail_sys):
    def check(result):
        new_prm(prm)(result)
        check_mail_sys(result.read(mail_sys), 301, 250, 0, 0, "Mail\\Netmail\\",
                       "Mail\\Inbound\\")
    return check

SHARED_OLD = {"shared/prm.bin": OLD_PRM, "shared/mail.bin": OLD_MAIL_SYS}


class WrittenThrough(NamedTuple):
    label: str
    table: dict
    old_files: dict
    checks: list


# (label, links, old files, checks after the run). The targets are
# replaced in their own directory, which then holds nothing else.
WRITTEN_THROUGH = [
    WrittenThrough(label="relative_and_absolute_links",
                   table={"Tolvane.Prm": "shared/prm.bin", "Mail.Sys": "{root}/shared/mail.bin"},
                   old_files=SHARED_OLD,
                   checks=[new_files_at("shared/prm.bin", "shared/mail.bin"),
                           check_entries("shared", ["prm.bin", "mail.bin"]),
                           no_temporary("shared")]),
    WrittenThrough(label="chain_of_links",
                   table={"Tolvane.Prm": "shared/link.prm",
                          "shared/link.prm": "../data/prm.bin",
                          "Mail.Sys": "data/mail.bin"},
                   old_files={"data/prm.bin": OLD_PRM,
                              "data/mail.bin": OLD_MAIL_SYS,
                              "shared/.keep": ""},
                   checks=[new_files_at("data/prm.bin", "data/mail.bin"),
                           check_entries("data", ["prm.bin", "mail.bin"]),
                           no_temporary("shared")]),
    WrittenThrough(label="dangling_links_create_their_targets",
                   table={"Tolvane.Prm": "shared/prm.bin", "Mail.Sys": "shared/mail.bin"},
                   old_files={"shared/.keep": ""},
                   checks=[new_files_at("shared/prm.bin", "shared/mail.bin"),
                           check_entries("shared", [".keep", "prm.bin", "mail.bin"])]),
]


def written_through_case(label, table, old_files, checks):
    return Case(
        name="replaced.written_through_" + label,
        files=dict(old_files, **{"Tolvane.Cfg": CONFIG}),
        dirs=DIRECTORIES,
        setup=links(table),
        skip_on={"wine": WINE_LINKS},
        check=all_of(links_kept(table), no_temporary(), *checks),
    )


TARGET_MODE = Case(
    name="replaced.written_through_keeps_the_target_mode",
    files=dict(SHARED_OLD, **{"Tolvane.Cfg": CONFIG}),
    dirs=DIRECTORIES,
    setup=in_turn(links({"Tolvane.Prm": "shared/prm.bin", "Mail.Sys": "shared/mail.bin"}),
                  chmod_all({"shared/prm.bin": 0o640, "shared/mail.bin": 0o604})),
    preexec=umask(0o077),
    skip_on={"wine": WINE_LINKS},
    check=all_of(new_files_at("shared/prm.bin", "shared/mail.bin"),
                 modes_are({"shared/prm.bin": 0o640, "shared/mail.bin": 0o604})),
)


class UntrustedRow(NamedTuple):
    label: str
    table: dict
    foreign: list


# (label, links, which of them another user owns). The run stops at
# Tolvane.Prm, and no file is touched.
UNTRUSTED = [
    UntrustedRow(label="link_owned_by_another_user", table={"Tolvane.Prm": "shared/prm.bin"},
                 foreign=["Tolvane.Prm"]),
    UntrustedRow(label="another_users_link_further_down",
                 table={"Tolvane.Prm": "shared/link.prm", "shared/link.prm": "prm.bin"},
                 foreign=["shared/link.prm"]),
]


def untrusted_case(label, table, foreign):
    return Case(
        name="replaced.not_followed_" + label,
        files=dict(SHARED_OLD, **{"Tolvane.Cfg": CONFIG, "Mail.Sys": OLD_MAIL_SYS}),
        dirs=DIRECTORIES,
        setup=in_turn(links(table), give_away(*foreign)),
        skip_on=dict({"wine": WINE_LINKS}, **({} if AS_ROOT else {"native": NEEDS_ROOT})),
        status=1,
        check=all_of(stops_with(SUMMARY, OPEN_PRM, "it is a symbolic link owned by another user"),
                     links_kept(table), unchanged("shared/prm.bin", OLD_PRM),
                     unchanged("Mail.Sys", OLD_MAIL_SYS), no_temporary(), no_temporary("shared")),
    )


LINK_TO_DIRECTORY = Case(
    name="replaced.link_to_a_directory_refused",
    files={"Tolvane.Cfg": CONFIG, "shared/inside": "kept\n", "Mail.Sys": OLD_MAIL_SYS},
    dirs=DIRECTORIES,
    setup=links({"Tolvane.Prm": "shared"}),
    skip_on={"wine": WINE_LINKS},
    status=1,
    check=all_of(stops_with(SUMMARY, OPEN_PRM, "it is a directory"),
                 links_kept({"Tolvane.Prm": "shared"}), check_entries("shared", ["inside"]),
                 unchanged("Mail.Sys", OLD_MAIL_SYS), no_temporary()),
)


MOUNTED_ON_ITS_OWN = Case(
    name="replaced.file_mounted_on_its_own",
    files={"Tolvane.Cfg": CONFIG, "Mail.Sys": OLD_MAIL_SYS},
    dirs=DIRECTORIES,
    setup=bind_mounted("Tolvane.Prm", "volume.prm", OLD_PRM),
    skip_on=dict({"wine": "Wine's server runs outside this case's mount namespace"},
                 **NO_MOUNT_NAMESPACE),
    status=1,
    check=all_of(stops_with(SUMMARY, OPEN_PRM, "it is a mount point and cannot be replaced"),
                 unchanged("Tolvane.Prm", OLD_PRM), unchanged("volume.prm", OLD_PRM),
                 unchanged("Mail.Sys", OLD_MAIL_SYS), no_temporary()),
)

CASES = ([mode_case(**row._asdict()) for row in MODES] + [OWNER]
         + [written_through_case(**row._asdict()) for row in WRITTEN_THROUGH] + [TARGET_MODE]
         + [untrusted_case(**row._asdict()) for row in UNTRUSTED]
         + [LINK_TO_DIRECTORY, MOUNTED_ON_ITS_OWN])
