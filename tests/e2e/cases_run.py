"""The run: where the configuration lives, the order of the files, the exact
console bytes, the exit status, and what an incomplete setup leaves alone."""

from typing import Callable, NamedTuple

from e2e import (DIRECTORY_LINES, DRIVES, MAIL_DIRS, NETFILE, NETMAIL, Case, DEFAULT_ADDRESS,
                 INCOMPLETE, MAIL_SYS_SUCCESS, PRM_SUCCESS, all_of, check_entries, entries,
                 error_stop, summary)
from records import check_mail_sys, check_prm



def complete_output(system="S", sysop="O", addresses=("1:2/3.0",)):
    return (summary(system, sysop, list(addresses), NETMAIL, NETFILE)
            + PRM_SUCCESS + MAIL_SYS_SUCCESS)


def check_written_in(folder, addresses=((1, 2, 3, 0),), node=3, net=2):
    def check(result):
        check_prm(result.read(folder + "/Tolvane.Prm"), addresses=list(addresses))
        check_mail_sys(result.read(folder + "/Mail.Sys"), node=node, net=net, alt_node=0,
                       alt_net=0, netmail=NETMAIL, netfile=NETFILE)
    return check


class Prefix(NamedTuple):
    name: str
    folder: str
    variable: str
    value: str


# Configuration in m:\conf, found through the variable; the program runs in
# an empty directory. (name, folder on disk, variable name, value).
PREFIXES = [
    Prefix(name="run.env.upper_case_name", folder="conf", variable="TOLVANE", value="m:\\conf"),
    Prefix(name="run.env.lower_case_name", folder="conf", variable="tolvane", value="m:\\conf"),
    Prefix(name="run.env.mixed_case_name", folder="conf", variable="ToLvAnE", value="m:\\conf"),
    Prefix(name="run.env.trailing_blank", folder="conf", variable="TOLVANE", value="m:\\conf "),
    Prefix(name="run.env.trailing_white_space", folder="conf", variable="TOLVANE",
           value="m:\\conf\t \t"),
    Prefix(name="run.env.ending_in_backslash", folder="conf", variable="TOLVANE",
           value="m:\\conf\\"),
    Prefix(name="run.env.ending_in_slash", folder="conf", variable="TOLVANE", value="m:/conf/"),
    Prefix(name="run.env.other_letter_case", folder="conf", variable="TOLVANE", value="M:\\CONF"),
    Prefix(name="run.env.inner_slashes", folder="conf/mailer", variable="TOLVANE",
           value="m:/conf/mailer"),
    # Far longer than the 80-byte path buffer of old.
    Prefix(name="run.env.long_prefix", folder="/".join(["directory%02d" % n for n in range(12)]),
           variable="TOLVANE", value="m:\\" + "\\".join(["directory%02d" % n for n in range(12)])),
]


class EmptyValue(NamedTuple):
    name: str
    value: str


# The variable is present but names no directory: its prefix is a lone
# backslash, so the files of the current directory are not read.
EMPTY_VALUES = [
    EmptyValue(name="run.env.empty", value=""),
    EmptyValue(name="run.env.blank", value=" "),
    EmptyValue(name="run.env.tab", value="\t"),
]


class CurrentDirectoryWins(NamedTuple):
    name: str
    cwd_files: dict
    stdout: str
    check: Callable
    status: int


CURRENT_DIRECTORY_WINS = [
    # (name, what the current directory holds, expected output, check)
    CurrentDirectoryWins(name="run.cfg_in_cwd_wins_over_env",
                         cwd_files={"work/Tolvane.Cfg": "System Cwd\n" + DIRECTORY_LINES,
                                    "work/Tolvane.Evt": "Sysop CwdEvt\n"},
                         stdout=summary("Cwd", "CwdEvt", [DEFAULT_ADDRESS], NETMAIL, NETFILE)
                                + PRM_SUCCESS + MAIL_SYS_SUCCESS,
                         check=all_of(
                             check_entries("work",
                                           ["Tolvane.Cfg", "Tolvane.Evt", "Tolvane.Prm", "Mail.Sys"]),
                             check_entries("mdrive/conf", ["Tolvane.Cfg", "Tolvane.Evt"])),
                         status=0),
    CurrentDirectoryWins(name="run.cfg_in_cwd_other_case_wins_over_env",
                         cwd_files={"work/TOLVANE.CFG": "System Cwd\n" + DIRECTORY_LINES,
                                    "work/tolvane.evt": "Sysop CwdEvt\n"},
                         stdout=summary("Cwd", "CwdEvt", [DEFAULT_ADDRESS], NETMAIL, NETFILE)
                                + PRM_SUCCESS + MAIL_SYS_SUCCESS,
                         check=all_of(
                             check_entries("work",
                                           ["TOLVANE.CFG", "tolvane.evt", "Tolvane.Prm", "Mail.Sys"]),
                             check_entries("mdrive/conf", ["Tolvane.Cfg", "Tolvane.Evt"])),
                         status=0),
    # Any entry of that name counts, even one that cannot be read as a file.
    CurrentDirectoryWins(name="run.cfg_directory_in_cwd_wins_over_env",
                         cwd_files={"work/Tolvane.Cfg/x": "",
                                    "work/Tolvane.Evt": "Sysop CwdEvt\n"},
                         stdout=summary(None, "CwdEvt", [DEFAULT_ADDRESS])
                                + error_stop(INCOMPLETE),
                         check=check_entries("mdrive/conf", ["Tolvane.Cfg", "Tolvane.Evt"]),
                         status=1),
]


def old_files(folder):
    return {folder + "/Tolvane.Prm": b"old control file", folder + "/Mail.Sys": b"old mail"}


def check_old_files_kept(folder, names):
    def check(result):
        assert result.read(folder + "/Tolvane.Prm") == b"old control file", "Tolvane.Prm changed"
        assert result.read(folder + "/Mail.Sys") == b"old mail", "Mail.Sys changed"
        check_entries(folder, names)(result)
    return check


EXACT_ERROR = (b"Address 1:65535/65535.0\r\n"
               b"\r\n"
               b"\r\r\nNot enough information to establish Netmail session\r\n")
EXACT_SUCCESS = (b"System: S\r\n"
                 b"Sysop:  O\r\n"
                 b"Address 1:2/3.0\r\n"
                 b"Net Mailpath M:\\Mail\\Netmail\\\r\n"
                 b"Net Filepath M:\\Mail\\Inbound\\\r\n"
                 b"\r\n"
                 b"Version 16 Control file successfully written\r\n"
                 b"vQLT 1.30 or above is required to use it\r\n"
                 b"\r\n"
                 b"MAIL.SYS file successfully written\r\n")


def check_stdout_bytes(expected):
    def check(result):
        assert result.stdout == expected, "standard output %r, expected %r" % (result.stdout,
                                                                                expected)
    return check


CASES = [
    Case(name=row.name,
         files={"mdrive/conf/Tolvane.Evt": "Address 1:2/3\n",
                "mdrive/conf/Tolvane.Cfg": "System S\nSysop O\n" + DIRECTORY_LINES}
         if row.folder == "conf" else
         {"mdrive/%s/tolvane.evt" % row.folder: "Address 1:2/3\n",
          "mdrive/%s/TOLVANE.CFG" % row.folder: "System S\nSysop O\n" + DIRECTORY_LINES},
         dirs=MAIL_DIRS + ["work"], drives=DRIVES, cwd="work", env={row.variable: row.value},
         stdout=complete_output(),
         check=all_of(check_written_in("mdrive/" + row.folder), check_entries("work", [])))
    for row in PREFIXES
] + [
    # Two spellings of TOLVANE: both builds take the first in the environment
    # they are given (Wine keeps every spelling in that order).
    Case(name=name, files={"mdrive/%s/Tolvane.Cfg" % folder: "System %s\nSysop O\nAddress 1:2/3\n"
                           % folder.title() + DIRECTORY_LINES for folder in ("one", "two")},
         dirs=MAIL_DIRS + ["work"], drives=DRIVES, cwd="work", env=env,
         stdout=complete_output(system=first), check=check_written_in("mdrive/" + first.lower()),
         skip_on=skip)
    for name, env, first, skip in (
        ("run.env.two_spellings_the_first_wins",
         {"tolvane": "m:\\one", "TOLVANE": "m:\\two"}, "One", {}),
        # Debian's wine command is a /bin/sh script, which hands Wine the
        # environment in an order of its own (its table's: tolvane first).
        ("run.env.two_spellings_the_first_wins_whatever_its_case",
         {"TOLVANE": "m:\\two", "tolvane": "m:\\one"}, "Two",
         {"wine": "the wine command's /bin/sh hands Wine tolvane before TOLVANE"}))
] + [
    Case(name=row.name, files={"work/Tolvane.Evt": "System CwdEvt\n"}, cwd="work",
         env={"TOLVANE": row.value},
         stdout=summary(addresses=[DEFAULT_ADDRESS]) + error_stop(INCOMPLETE), status=1,
         check=check_entries("work", ["Tolvane.Evt"]))
    for row in EMPTY_VALUES
] + [
    Case(name="run.env.unset_reads_current_directory", files={"work/Tolvane.Evt": "System CwdEvt\n"},
         cwd="work", stdout=summary("CwdEvt", addresses=[DEFAULT_ADDRESS]) + error_stop(INCOMPLETE),
         status=1),
] + [
    Case(name=row.name,
         files=dict(row.cwd_files, **{"mdrive/conf/Tolvane.Evt": "Sysop ConfEvt\n",
                                  "mdrive/conf/Tolvane.Cfg": "System Conf\n" + DIRECTORY_LINES}),
         dirs=MAIL_DIRS, drives=DRIVES, cwd="work", env={"TOLVANE": "m:\\conf"},
         stdout=row.stdout, status=row.status, check=row.check)
    for row in CURRENT_DIRECTORY_WINS
] + [
    Case(
        name="run.event_file_before_config_file",
        files={"Tolvane.Evt": "System Evt\nSysop Evt\nAddress 1:1/1\n",
               "Tolvane.Cfg": "System Cfg\nAka 2:2/2\n"},
        stdout=summary("Cfg", "Evt", ["1:1/1.0", "2:2/2.0"]) + error_stop(INCOMPLETE), status=1,
    ),
    Case(
        name="run.event_file_alone_completes",
        files={"Tolvane.Evt": "Address 1:2/3\nSystem S\nSysop O\n" + DIRECTORY_LINES},
        dirs=MAIL_DIRS, drives=DRIVES, stdout=complete_output(),
        check=check_written_in("."),
    ),
    Case(
        name="run.exact_console_bytes_of_error_stop",
        stdout=None, status=1, check=check_stdout_bytes(EXACT_ERROR),
    ),
    Case(
        name="run.exact_console_bytes_of_success",
        files={"Tolvane.Cfg": "System S\nSysop O\nAddress 1:2/3\n" + DIRECTORY_LINES},
        dirs=MAIL_DIRS, drives=DRIVES, stdout=None, status=0,
        check=all_of(check_stdout_bytes(EXACT_SUCCESS), check_written_in(".")),
    ),
    Case(
        name="run.incomplete_setup_touches_no_files",
        files=dict(old_files("."), **{"Tolvane.Cfg": "System S\nSysop O\nNetMail m:\\mail\\netmail\n"
                                                     "NetFile m:\\mail\\inbound\n"}),
        dirs=MAIL_DIRS, drives=DRIVES,
        stdout=summary("S", "O", [DEFAULT_ADDRESS], NETMAIL, NETFILE) + error_stop(INCOMPLETE),
        status=1,
        check=check_old_files_kept(".", ["Mail.Sys", "Tolvane.Cfg", "Tolvane.Prm", "mdrive"]),
    ),
    Case(
        name="run.incomplete_setup_touches_no_files_in_config_dir",
        files=dict(old_files("mdrive/conf"),
                   **{"mdrive/conf/Tolvane.Cfg": "System S\nSysop O\nAddress 0:2/3\n"
                      + DIRECTORY_LINES}),
        dirs=MAIL_DIRS + ["work"], drives=DRIVES, cwd="work", env={"TOLVANE": "m:\\conf"},
        stdout=summary("S", "O", [], NETMAIL, NETFILE) + error_stop(INCOMPLETE), status=1,
        check=all_of(check_old_files_kept("mdrive/conf", ["Mail.Sys", "Tolvane.Cfg",
                                                          "Tolvane.Prm"]),
                     check_entries("work", [])),
    ),
]



