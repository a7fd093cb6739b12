"""Paths past 260 characters work on both builds: a configuration directory
of 250 characters, whose outputs and temporary files are longer still, and
a relative Include whose path, with the prefix of the configuration
directory, is over 260 characters (a line holds at most 254, and Windows
takes no current directory that long)."""

import glob
import os

from e2e import (Case, DIRECTORY_LINES, DRIVES, MAIL_DIRS, MAIL_SYS_SUCCESS, NETFILE, NETMAIL,
                 PRM_SUCCESS, all_of, summary)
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


def no_temporary(folder):
    def check(result):
        left = glob.glob(os.path.join(result.path(folder or "."), ".tolvctl-*.tmp"))
        assert not left, "temporary files left behind: %r" % left
    return check


CASES = [
    Case(name="long_paths.config_dir_of_250_characters",
         files={CONFIG_DIR_TREE + "/Tolvane.Cfg": COMPLETE + "Address 2:250/301\n"},
         dirs=MAIL_DIRS, drives=DRIVES, env={"TOLVANE": CONFIG_DIR},
         stdout=SUCCESS, check=all_of(written(CONFIG_DIR_TREE), no_temporary(CONFIG_DIR_TREE))),
    Case(name="long_paths.include_path_over_260_characters",
         files={INCLUDE_DIR_TREE + "/Tolvane.Cfg": COMPLETE + "Include " + INCLUDE + "\n",
                INCLUDE_DIR_TREE + "/" + INCLUDE.replace("\\", "/"): "Address 2:250/301\n"},
         dirs=MAIL_DIRS, drives=DRIVES, env={"TOLVANE": INCLUDE_DIR}, stdout=SUCCESS,
         check=all_of(written(INCLUDE_DIR_TREE), no_temporary(INCLUDE_DIR_TREE))),
]
