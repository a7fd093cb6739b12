"""NetMail, NetFile and Hold: normalising the path and testing that the
directory exists, on a scratch drive m: and relative to the current
directory."""

import os

from e2e import (DRIVES, NETFILE, Case, DEFAULT_ADDRESS, INCOMPLETE, MAIL_SYS_SUCCESS, PRM_SUCCESS,
                 all_of, directory_warning, error_stop, summary)
from records import check_mail_sys, check_prm

# On drive m: the tree mail\netmail, mail\inbound, mail\hold, zido\netmail,
# a plain file mail\readme.txt; in the current directory NETMAIL.
DIRS = ["mdrive/mail/netmail", "mdrive/mail/inbound", "mdrive/mail/hold", "mdrive/zido/netmail",
        "NETMAIL", "sub"]
FILES = {"mdrive/mail/readme.txt": "not a directory\n"}
OTHER_LINES = "System S\nSysop O\nNetFile m:\\mail\\inbound\nHold m:\\mail\\hold\n"

# (name, NetMail lines, the netmail setting or None, warnings printed)
NETMAIL = [
    ("dir.drive_path_blanks_and_final_backslash", "NetMail   m:\\ZIDO\\NETMAIL\\  ",
     "M:\\Zido\\Netmail\\", ""),
    ("dir.tab_before_value", "NetMail\tm:\\mail\\netmail", "M:\\Mail\\Netmail\\", ""),
    ("dir.drive_root_backslash", "NetMail m:\\", "M:\\", ""),
    ("dir.drive_root_slash", "NetMail m:/", "M:/", ""),
    ("dir.drive_root_upper_case_letter", "NetMail M:\\ ", "M:\\", ""),
    ("dir.lone_backslash", "NetMail \\", "\\", ""),
    ("dir.lone_slash", "NetMail /", "/", ""),
    ("dir.inner_slashes_kept", "NetMail m:/mail/netmail/", "M:/Mail/Netmail\\", ""),
    ("dir.relative_other_letter_case", "NetMail netmail", "Netmail\\", ""),
    ("dir.relative_with_dot_dot", "NetMail sub\\..\\netmail\\", "Sub\\..\\Netmail\\", ""),
    ("dir.dot_dot_inside_drive_path", "NetMail m:\\mail\\..\\mail\\netmail",
     "M:\\Mail\\..\\Mail\\Netmail\\", ""),
    ("dir.dot_dot_over_missing_directory", "NetMail m:\\missing\\..\\mail\\netmail",
     "M:\\Missing\\..\\Mail\\Netmail\\", ""),
    ("dir.dot_dot_up_to_drive_root", "NetMail m:\\mail\\..", "M:\\Mail\\..\\", ""),
    ("dir.dot_inside_drive_path", "NetMail m:\\.\\mail\\.\\netmail\\", "M:\\.\\Mail\\.\\Netmail\\",
     ""),
    ("dir.bare_drive", "NetMail m:", None, directory_warning("M:")),
    ("dir.missing_directory", "NetMail m:\\missing\\", None, directory_warning("M:\\Missing")),
    ("dir.unmapped_drive", "NetMail q:\\mail", None, directory_warning("Q:\\Mail")),
    ("dir.unmapped_drive_root", "NetMail q:\\", None, directory_warning("Q:\\")),
    ("dir.two_final_backslashes", "NetMail m:\\mail\\\\", None, directory_warning("M:\\Mail\\")),
    ("dir.wildcard_star", "NetMail m:\\mail\\*", None, directory_warning("M:\\Mail\\*")),
    ("dir.wildcard_question_mark", "NetMail m:\\mai?", None, directory_warning("M:\\Mai?")),
    ("dir.wildcard_in_existing_name", "NetMail m:\\ma?l\\netmail", None,
     directory_warning("M:\\Ma?L\\Netmail")),
    ("dir.plain_file", "NetMail m:\\mail\\README.TXT", None,
     directory_warning("M:\\Mail\\Readme.Txt")),
    ("dir.network_share_root", "NetMail \\\\server\\share\\", None,
     directory_warning("\\\\Server\\Share")),
    ("dir.empty_value", "NetMail", None, ""),
    ("dir.blank_value", "NetMail \t  ", None, ""),
    ("dir.last_line_decides_missing", "NetMail m:\\mail\\netmail\nNetMail m:\\missing", None,
     directory_warning("M:\\Missing")),
    ("dir.last_line_decides_empty", "NetMail m:\\mail\\netmail\nNetMail", None, ""),
    ("dir.last_line_decides_good", "NetMail m:\\missing\nNETMAIL m:\\zido\\netmail\\",
     "M:\\Zido\\Netmail\\", directory_warning("M:\\Missing")),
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


CASES = [netmail_case(*row) for row in NETMAIL] + [
    # Each keyword sets its own field; Hold is not shown but is needed.
    # (name, NetFile and Hold lines, the inbound directory shown)
    Case(
        name=name,
        files={"Tolvane.Cfg": "System S\nSysop O\nNetMail m:\\mail\\netmail\n" + lines},
        dirs=DIRS, drives=DRIVES,
        stdout=directory_warning("M:\\Mail\\Gone")
        + summary("S", "O", [DEFAULT_ADDRESS], "M:\\Mail\\Netmail\\", netfile)
        + error_stop(INCOMPLETE),
        status=1, check=check_control_file_written(False),
    )
    for name, lines, netfile in [
        ("dir.hold_missing_makes_setup_incomplete",
         "NetFile m:\\mail\\inbound\nhold m:\\mail\\gone\n", NETFILE),
        ("dir.netfile_missing_makes_setup_incomplete",
         "NETFILE m:\\mail\\gone\\\nHold m:\\mail\\hold\n", None),
    ]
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
