"""Paths past 260 characters work on both builds: a configuration directory
of 250 characters, whose outputs and temporary files are longer still, and
a relative Include whose path, with the prefix of the configuration
directory, is over 260 characters (a line holds at most 254, and Windows
takes no current directory that long). Natively, a current directory longer
than the 4,096 bytes the system takes in one name is read and written in by
both programs. A name over 4,095 bytes, or with a part over 255 bytes, is
too long on both builds, whether such a file exists or not."""

import os
from typing import List, NamedTuple

from e2e import (Case, DIRECTORY_LINES, DRIVES, MAIL_DIRS, MAIL_SYS_SUCCESS, NETFILE, NETMAIL,
                 PRM_SUCCESS, all_of, no_temporary, summary)
from records import check_prm

# M:\ and two directories, 250 characters in all.
CONFIG_DIR_PARTS = ["a" * 120, "b" * 126]
CONFIG_DIR = "M:\\" + "\\".join(CONFIG_DIR_PARTS)
assert len(CONFIG_DIR) == 250
CONFIG_DIR_TREE = "mdrive/" + "/".join(CONFIG_DIR_PARTS)

INCLUDE_DIR_PARTS = ["c" * 98, "d" * 98]
INCLUDE_DIR = "M:\\" + "\\".join(INCLUDE_DIR_PARTS)
INCLUDE_DIR_TREE = "mdrive/" + "/".join(INCLUDE_DIR_PARTS)
INCLUDE = "e" * 60 + "\\Points.Inc"
assert len(INCLUDE_DIR) + 1 + len(INCLUDE) > 260

COMPLETE = "System Long Paths\nSysop Jane Sysop\n" + DIRECTORY_LINES
SUCCESS = (summary("Long Paths", "Jane Sysop", ["2:250/301.0"], NETMAIL, NETFILE)
           + PRM_SUCCESS + MAIL_SYS_SUCCESS)


def written(folder):
    def check(result):
        prefix = folder + "/" if folder else ""
        check_prm(result.read(prefix + "Tolvane.Prm"), addresses=[(2, 250, 301, 0)])
        if len(result.read(prefix + "Mail.Sys")) != 174:
            raise AssertionError("Mail.Sys is not 174 bytes")
    return check


# 25 directories of 200 characters below the root: over 5,000 bytes.
DEEP_PARTS = [chr(ord("a") + i) * 200 for i in range(25)]
DEEP_FILES = {"Tolvane.Cfg": "System Deep\nSysop Jane Sysop\nAddress 2:250/301\n"
                             "NetMail mail\\netmail\nNetFile mail\\inbound\nHold mail\\outbound\n"
                             "Include points.inc\n",
              "points.inc": "Aka 2:250/302\n"}


def deep_tree(root):
    """setup: the deep directory, made step by step since no one name may
    hold it, with its files; and "deep", a chain of two links that leads
    there, since a process cannot be started in a directory whose name is
    too long to give."""
    at = os.open(root, os.O_DIRECTORY)
    try:
        for i, part in enumerate(DEEP_PARTS):
            os.mkdir(part, dir_fd=at)
            below = os.open(part, os.O_DIRECTORY, dir_fd=at)
            os.close(at)
            at = below
            if i == 11:
                os.symlink("/".join(DEEP_PARTS[12:]), "rest", dir_fd=at)
        for folder in ("mail", "mail/netmail", "mail/inbound", "mail/outbound"):
            os.mkdir(folder, dir_fd=at)
        for name, content in DEEP_FILES.items():
            handle = os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=at)
            os.write(handle, content.encode("latin-1"))
            os.close(handle)
    finally:
        os.close(at)
    os.symlink("/".join(DEEP_PARTS[:12]) + "/rest", os.path.join(root, "deep"))


def read_deep(root, name):
    at = os.open(root, os.O_DIRECTORY)
    try:
        for part in DEEP_PARTS:
            below = os.open(part, os.O_DIRECTORY, dir_fd=at)
            os.close(at)
            at = below
        handle = os.open(name, os.O_RDONLY, dir_fd=at)
        try:
            return os.read(handle, 4096)
        finally:
            os.close(handle)
    finally:
        os.close(at)


def written_deep(result):
    check_prm(read_deep(result.root, "Tolvane.Prm"),
              addresses=[(2, 250, 301, 0), (2, 250, 302, 0)])
    assert len(read_deep(result.root, "Mail.Sys")) == 174
    names = os.listdir(os.path.join(result.root, "deep"))
    assert not [n for n in names if n.startswith(".tolvctl-")], names


def checked_deep(result):
    text = result.stdout.decode("latin-1")
    assert "Deep" in text and "too long" not in text, text


WINE_LONG_CWD = "Windows takes no current directory that long"


def too_long_tolvane(parts):
    """TOLVANE of these parts below M:\, none of which exists: the first
    input file named there is too long to read."""
    value = "m:\\" + "\\".join(parts)

    def check(result):
        text = result.stdout.decode("latin-1")
        assert text.startswith("\r\r\nUnable to read M:\\") and text.endswith(
            "\\Tolvane.Evt\r\n  the path is too long\r\n"), "standard output %r" % text[-300:]
    return dict(env={"TOLVANE": value}, drives=DRIVES, stdout=None, status=1, check=check)


class TooLongRow(NamedTuple):
    name: str
    parts: List[str]


TOO_LONG = [
    TooLongRow(name="a_part_of_300_characters", parts=["a" * 300]),
    TooLongRow(name="5025_characters_in_parts_of_200", parts=["b" * 200] * 24 + ["c" * 198]),
    TooLongRow(name="40200_characters_in_parts_of_200", parts=["d" * 200] * 199 + ["e" * 198]),
]

CASES = [
    Case(name="long_paths.current_directory_over_4096_bytes", setup=deep_tree, cwd="deep",
         stdout=summary("Deep", "Jane Sysop", ["2:250/301.0", "2:250/302.0"], "Mail\\Netmail\\",
                        "Mail\\Inbound\\") + PRM_SUCCESS + MAIL_SYS_SUCCESS,
         check=written_deep, skip_on={"wine": WINE_LONG_CWD}),
    Case(name="long_paths.current_directory_over_4096_bytes_checked", program="tolvcheck",
         setup=deep_tree, cwd="deep", status=0, check=checked_deep,
         skip_on={"wine": WINE_LONG_CWD}),
    Case(name="long_paths.config_dir_of_250_characters",
         files={CONFIG_DIR_TREE + "/Tolvane.Cfg": COMPLETE + "Address 2:250/301\n"},
         dirs=MAIL_DIRS, drives=DRIVES, env={"TOLVANE": CONFIG_DIR},
         stdout=SUCCESS, check=all_of(written(CONFIG_DIR_TREE), no_temporary(CONFIG_DIR_TREE))),
    Case(name="long_paths.include_path_over_260_characters",
         files={INCLUDE_DIR_TREE + "/Tolvane.Cfg": COMPLETE + "Include " + INCLUDE + "\n",
                INCLUDE_DIR_TREE + "/" + INCLUDE.replace("\\", "/"): "Address 2:250/301\n"},
         dirs=MAIL_DIRS, drives=DRIVES, env={"TOLVANE": INCLUDE_DIR}, stdout=SUCCESS,
         check=all_of(written(INCLUDE_DIR_TREE), no_temporary(INCLUDE_DIR_TREE))),
] + [
    Case(name="long_paths.tolvane_too_long_" + row.name, **too_long_tolvane(row.parts))
    for row in TOO_LONG
]
