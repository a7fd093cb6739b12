"""NetMail, NetFile and Hold: normalising the path and testing that the
directory exists, on a scratch drive m: and relative to the current
directory."""

import os
from typing import NamedTuple, Optional

from e2e import (DRIVES, NETFILE, Case, DEFAULT_ADDRESS, INCOMPLETE, MAIL_SYS_SUCCESS, PRM_SUCCESS,
                 all_of, directory_warning, error_stop, summary)
from records import check_mail_sys, check_prm

# On drive m: the tree mail\netmail, mail\inbound, mail\hold, zido\netmail,
# a plain file mail\readme.txt; in the current directory NETMAIL.
DIRS = ["mdrive/mail/netmail", "mdrive/mail/inbound", "mdrive/mail/hold", "mdrive/zido/netmail",
        "NETMAIL", "sub"]
FILES = {"mdrive/mail/readme.txt": "not a directory\n"}
OTHER_LINES = "System S\nSysop O\nNetFile m:\\mail\\inbound\nHold m:\\mail\\hold\n"


class Gone(NamedTuple):
    """A directory line whose directory is not there."""
    name: str
    lines: str  # NetFile and Hold lines
    netfile: Optional[str]  # the netfile setting shown


GONE = [
    Gone(name="dir.hold_missing_makes_setup_incomplete",
         lines="NetFile m:\\mail\\inbound\nhold m:\\mail\\gone\n", netfile=NETFILE),
    Gone(name="dir.netfile_missing_makes_setup_incomplete",
         lines="NETFILE m:\\mail\\gone\\\nHold m:\\mail\\hold\n", netfile=None),
]


class NetmailRow(NamedTuple):
    name: str
    lines: str
    netmail: Optional[str]
    warnings: str


# (name, NetMail lines, the netmail setting or None, warnings printed)
NETMAIL = [
    NetmailRow(name="dir.drive_path_blanks_and_final_backslash",
               lines="NetMail   m:\\ZIDO\\NETMAIL\\  ", netmail="M:\\Zido\\Netmail\\",
               warnings=""),
    NetmailRow(name="dir.tab_before_value", lines="NetMail\tm:\\mail\\netmail",
               netmail="M:\\Mail\\Netmail\\", warnings=""),
    NetmailRow(name="dir.drive_root_backslash", lines="NetMail m:\\", netmail="M:\\", warnings=""),
    NetmailRow(name="dir.drive_root_slash", lines="NetMail m:/", netmail="M:/", warnings=""),
    NetmailRow(name="dir.drive_root_upper_case_letter", lines="NetMail M:\\ ", netmail="M:\\",
               warnings=""),
    NetmailRow(name="dir.lone_backslash", lines="NetMail \\", netmail="\\", warnings=""),
    NetmailRow(name="dir.lone_slash", lines="NetMail /", netmail="/", warnings=""),
    NetmailRow(name="dir.inner_slashes_kept", lines="NetMail m:/mail/netmail/",
               netmail="M:/Mail/Netmail\\", warnings=""),
    NetmailRow(name="dir.relative_other_letter_case", lines="NetMail netmail", netmail="Netmail\\",
               warnings=""),
    NetmailRow(name="dir.relative_with_dot_dot", lines="NetMail sub\\..\\netmail\\",
               netmail="Sub\\..\\Netmail\\", warnings=""),
    NetmailRow(name="dir.dot_dot_inside_drive_path", lines="NetMail m:\\mail\\..\\mail\\netmail",
               netmail="M:\\Mail\\..\\Mail\\Netmail\\", warnings=""),
    NetmailRow(name="dir.dot_dot_over_missing_directory",
               lines="NetMail m:\\missing\\..\\mail\\netmail",
               netmail="M:\\Missing\\..\\Mail\\Netmail\\", warnings=""),
    NetmailRow(name="dir.dot_dot_up_to_drive_root", lines="NetMail m:\\mail\\..",
               netmail="M:\\Mail\\..\\", warnings=""),
    NetmailRow(name="dir.dot_inside_drive_path", lines="NetMail m:\\.\\mail\\.\\netmail\\",
               netmail="M:\\.\\Mail\\.\\Netmail\\", warnings=""),
    NetmailRow(name="dir.bare_drive", lines="NetMail m:", netmail=None,
               warnings=directory_warning("M:")),
    NetmailRow(name="dir.missing_directory", lines="NetMail m:\\missing\\", netmail=None,
               warnings=directory_warning("M:\\Missing")),
    NetmailRow(name="dir.unmapped_drive", lines="NetMail q:\\mail", netmail=None,
               warnings=directory_warning("Q:\\Mail")),
    NetmailRow(name="dir.unmapped_drive_root", lines="NetMail q:\\", netmail=None,
               warnings=directory_warning("Q:\\")),
    NetmailRow(name="dir.two_final_backslashes", lines="NetMail m:\\mail\\\\", netmail=None,
               warnings=directory_warning("M:\\Mail\\")),
    NetmailRow(name="dir.wildcard_star", lines="NetMail m:\\mail\\*", netmail=None,
               warnings=directory_warning("M:\\Mail\\*")),
    NetmailRow(name="dir.wildcard_question_mark", lines="NetMail m:\\mai?", netmail=None,
               warnings=directory_warning("M:\\Mai?")),
    NetmailRow(name="dir.wildcard_in_existing_name", lines="NetMail m:\\ma?l\\netmail",
               netmail=None, warnings=directory_warning("M:\\Ma?L\\Netmail")),
    NetmailRow(name="dir.plain_file", lines="NetMail m:\\mail\\README.TXT", netmail=None,
               warnings=directory_warning("M:\\Mail\\Readme.Txt")),
    NetmailRow(name="dir.network_share_root", lines="NetMail \\\\server\\share\\", netmail=None,
               warnings=directory_warning("\\\\Server\\Share")),
    NetmailRow(name="dir.empty_value", lines="NetMail", netmail=None, warnings=""),
    NetmailRow(name="dir.blank_value", lines="NetMail \t  ", netmail=None, warnings=""),
    NetmailRow(name="dir.last_line_decides_missing",
               lines="NetMail m:\\mail\\netmail\nNetMail m:\\missing", netmail=None,
               warnings=directory_warning("M:\\Missing")),
    NetmailRow(name="dir.last_line_decides_empty", lines="NetMail m:\\mail\\netmail\nNetMail",
               netmail=None, warnings=""),
    NetmailRow(name="dir.last_line_decides_good",
               lines="NetMail m:\\missing\nNETMAIL m:\\zido\\netmail\\",
               netmail="M:\\Zido\\Netmail\\", warnings=directory_warning("M:\\Missing")),
]


def netmail_case(name, lines, netmail, warnings):
    files = dict(FILES, **{"Tolvane.Cfg": OTHER_LINES + lines + "\n"})
    shown = summary("S", "O", [DEFAULT_ADDRESS], netmail, NETFILE)
    if netmail is None:
        return Case(name=name, files=files, dirs=DIRS, drives=DRIVES,
                    stdout=warnings + shown + error_stop(INCOMPLETE), status=1)

    def check(result):
        check_prm(result.read("Tolvane.Prm"), addresses=[(1, -1, -1, 0)])
        check_mail_sys(result.read("Mail.Sys"), node=-1, net=-1, alt_node=0, alt_net=0,
                       netmail=netmail, netfile=NETFILE)
    return Case(name=name, files=files, dirs=DIRS, drives=DRIVES,
                stdout=warnings + shown + PRM_SUCCESS + MAIL_SYS_SUCCESS, check=check)


def check_control_file_written(present):
    def check(result):
        assert result.exists("Tolvane.Prm") == present
    return check


CASES = [netmail_case(**row._asdict()) for row in NETMAIL] + [
    # Each keyword sets its own field; Hold is not shown but is needed.
    # (name, NetFile and Hold lines, the inbound directory shown)
    Case(
        name=row.name,
        files={"Tolvane.Cfg": "System S\nSysop O\nNetMail m:\\mail\\netmail\n" + row.lines},
        dirs=DIRS, drives=DRIVES,
        stdout=directory_warning("M:\\Mail\\Gone")
        + summary("S", "O", [DEFAULT_ADDRESS], "M:\\Mail\\Netmail\\", row.netfile)
        + error_stop(INCOMPLETE),
        status=1, check=check_control_file_written(False),
    )
    for row in GONE
] + [
    Case(
        name="dir.three_keywords_in_any_case",
        files={"Tolvane.Cfg": "System S\nSysop O\nnetmail m:\\mail\\netmail\n"
                              "nEtFiLe m:\\mail\\hold\nHOLD m:\\mail\\inbound\n"},
        dirs=DIRS, drives=DRIVES,
        stdout=summary("S", "O", [DEFAULT_ADDRESS], "M:\\Mail\\Netmail\\", "M:\\Mail\\Hold\\")
        + PRM_SUCCESS + MAIL_SYS_SUCCESS,
        check=lambda result: check_mail_sys(
            result.read("Mail.Sys"), node=-1, net=-1, alt_node=0, alt_net=0,
            netmail="M:\\Mail\\Netmail\\", netfile="M:\\Mail\\Hold\\"),
    ),
    # Relative directories are found from the current directory, also
    # when the configuration comes from the variable's directory.
    Case(
        name="dir.relative_to_current_directory_with_prefix",
        files={"mdrive/conf/Tolvane.Cfg": OTHER_LINES + "NetMail mail\\netmail\n"},
        dirs=["mdrive/mail/netmail", "mdrive/mail/inbound", "mdrive/mail/hold",
              "work/mail/netmail", "mdrive/conf/nothing"],
        drives=DRIVES, cwd="work", env={"TOLVANE": "m:\\conf"},
        stdout=summary("S", "O", [DEFAULT_ADDRESS], "Mail\\Netmail\\", NETFILE)
        + PRM_SUCCESS + MAIL_SYS_SUCCESS,
        check=all_of(lambda result: check_prm(result.read("mdrive/conf/Tolvane.Prm")),
                     lambda result: check_mail_sys(
                         result.read("mdrive/conf/Mail.Sys"), node=-1, net=-1, alt_node=0,
                         alt_net=0, netmail="Mail\\Netmail\\", netfile=NETFILE)),
    ),
]


def write_host_path_config(root):
    with open(root + "/Tolvane.Cfg", "w") as handle:
        handle.write(OTHER_LINES + "NetMail %s/host/netmail\n" % root)


def title_cased(path):
    words, in_word = [], False
    for c in path:
        if c.isascii() and c.isalpha():
            words.append(c.lower() if in_word else c.upper())
            in_word = True
        else:
            words.append(c)
            in_word = False
    return "".join(words)


def check_host_path(result):
    netmail = title_cased(result.root + "/host/netmail") + "\\"
    expected = (summary("S", "O", [DEFAULT_ADDRESS], netmail, NETFILE)
                + PRM_SUCCESS + MAIL_SYS_SUCCESS)
    assert result.stdout == expected.encode("latin-1").replace(b"\n", b"\r\n"), \
        "standard output %r" % result.stdout


CASES.append(Case(
    name="dir.plain_host_path",
    dirs=DIRS + ["host/netmail"], drives=DRIVES, setup=write_host_path_config,
    # Under Wine the current directory is not under a mapped drive, so the
    # current drive is z:, which Wine maps to /: the same directory.
    check=check_host_path,
))


def make_latin1_directory(root):
    os.makedirs(os.fsencode(root) + b"/mdrive/m\xe4il")


def check_latin1_directory(result):
    check_mail_sys(result.read("Mail.Sys"), node=-1, net=-1, alt_node=0, alt_net=0,
                   netmail="M:\\M\xe4Il\\", netfile=NETFILE)


# Letters are ASCII only: a byte of 0x80 or above ends a word, and the
# lookup folds ASCII case only.
CASES.append(Case(
    name="dir.byte_above_127_ends_word",
    files={"Tolvane.Cfg": OTHER_LINES.encode("latin-1") + b"NetMail m:\\m\xe4il\n"},
    dirs=DIRS, drives=DRIVES, setup=make_latin1_directory,
    stdout=summary("S", "O", [DEFAULT_ADDRESS], "M:\\M\xe4Il\\", NETFILE) + PRM_SUCCESS
    + MAIL_SYS_SUCCESS,
    check=check_latin1_directory,
    skip_on={"wine": "host file names are UTF-8 there, while the configuration's bytes are in "
                     "the ANSI code page"},
))
