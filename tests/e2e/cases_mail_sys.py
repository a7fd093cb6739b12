"""Mail.Sys byte for byte, the 79-character limit of its text fields, a
Mail.Sys that cannot be opened, and replacing existing files."""

import struct
from typing import NamedTuple, Optional

from e2e import (DIRECTORY_LINES, DRIVES, MAIL_DIRS as DIRS, NETFILE, NETMAIL, Case,
                 DEFAULT_ADDRESS, INCOMPLETE, MAIL_SYS_SUCCESS, PRM_SUCCESS, all_of, check_entries,
                 entries, error_stop, summary)
from records import MAIL_SYS_SIZE, PRM_SIZE, check_prm

NAMES = "System S\nSysop O\n"


def mail_sys_image(node, net, alt_node, alt_net, netmail=NETMAIL, netfile=NETFILE):
    """The whole 174-byte file, built independently of the program."""
    def text(value):
        raw = value.encode("latin-1")
        assert len(raw) < 80
        return raw + bytes(80 - len(raw))
    image = (struct.pack("<h", node) + bytes(6) + text(netmail) + text(netfile)
             + struct.pack("<3h", net, alt_node, alt_net))
    assert len(image) == MAIL_SYS_SIZE
    return image


def check_mail_sys_bytes(expected, name="Mail.Sys", folder="."):
    def check(result):
        got = result.read(folder + "/" + name)
        assert got == expected, "Mail.Sys is\n  %r\nexpected\n  %r" % (got, expected)
    return check


class ByteForByte(NamedTuple):
    name: str
    lines: str
    shown: list
    fields: tuple


# (name, address lines, summary addresses, Mail.Sys fields node, net,
# alt_node, alt_net)
BYTE_FOR_BYTE = [
    ByteForByte(name="mail.single_address", lines="Address 1:234/5\n", shown=["1:234/5.0"],
                fields=(5, 234, 0, 0)),
    ByteForByte(name="mail.two_addresses", lines="Address 1:234/5\nAka 2:345/6\n",
                shown=["1:234/5.0", "2:345/6.0"], fields=(5, 234, 6, 345)),
    ByteForByte(name="mail.third_address_not_in_file",
                lines="Address 1:234/5\nAka 2:345/6\nAka 3:456/7\n",
                shown=["1:234/5.0", "2:345/6.0", "3:456/7.0"], fields=(5, 234, 6, 345)),
    ByteForByte(name="mail.point_with_private_net", lines="Point 1:234/5.6\nPrivateNet 900\n",
                shown=["1:900/6.0"], fields=(6, 900, 0, 0)),
    ByteForByte(name="mail.no_address_line", lines="", shown=[DEFAULT_ADDRESS],
                fields=(-1, -1, 0, 0)),
]

def long_dir_case(name, netmail_length, netfile_length, message):
    """Settings of the given lengths, each M:\\ + a word + a backslash."""
    netmail_word = "n" * (netmail_length - 4)
    netfile_word = "f" * (netfile_length - 4)
    netmail = "M:\\N" + netmail_word[1:] + "\\"
    netfile = "M:\\F" + netfile_word[1:] + "\\"
    assert (len(netmail), len(netfile)) == (netmail_length, netfile_length)
    files = {"Tolvane.Cfg": NAMES + "Address 1:2/3\nHold m:\\mail\\hold\n"
                            "NetMail m:\\%s\nNetFile m:\\%s\\\n" % (netmail_word, netfile_word),
             "Tolvane.Prm": b"old control file"}
    dirs = DIRS + ["mdrive/" + netmail_word, "mdrive/" + netfile_word]
    shown = summary("S", "O", ["1:2/3.0"], netmail, netfile)
    if message is None:
        return Case(name=name, files=files, dirs=dirs, drives=DRIVES,
                    stdout=shown + PRM_SUCCESS + MAIL_SYS_SUCCESS,
                    check=all_of(lambda result: check_prm(result.read("Tolvane.Prm")),
                                 check_mail_sys_bytes(mail_sys_image(3, 2, 0, 0, netmail,
                                                                     netfile))))

    def untouched(result):
        assert result.read("Tolvane.Prm") == b"old control file", "Tolvane.Prm changed"
        got = entries(result)
        assert got == ["Tolvane.Cfg", "Tolvane.Prm", "mdrive"], "files after the run: %r" % got
    return Case(name=name, files=files, dirs=dirs, drives=DRIVES,
                stdout=shown + error_stop(message), status=1, check=untouched)


NETMAIL_TOO_LONG = "Net Mailpath is too long for MAIL.SYS (79 characters at most)"
NETFILE_TOO_LONG = "Net Filepath is too long for MAIL.SYS (79 characters at most)"


class LongDir(NamedTuple):
    name: str
    netmail_length: int
    netfile_length: int
    message: Optional[str]


LONG_DIRS = [
    LongDir(name="mail.netmail_79_characters", netmail_length=79, netfile_length=20, message=None),
    LongDir(name="mail.netfile_79_characters", netmail_length=20, netfile_length=79, message=None),
    LongDir(name="mail.both_79_characters", netmail_length=79, netfile_length=79, message=None),
    LongDir(name="mail.netmail_80_characters", netmail_length=80, netfile_length=20,
            message=NETMAIL_TOO_LONG),
    LongDir(name="mail.netfile_80_characters", netmail_length=20, netfile_length=80,
            message=NETFILE_TOO_LONG),
    LongDir(name="mail.both_80_characters_names_netmail", netmail_length=80, netfile_length=80,
            message=NETMAIL_TOO_LONG),
    LongDir(name="mail.netmail_200_characters", netmail_length=200, netfile_length=20,
            message=NETMAIL_TOO_LONG),
]


def check_good_prm_and_mail_sys_directory(directory):
    def check(result):
        check_prm(result.read("Tolvane.Prm"), addresses=[(1, 2, 3, 0)])
        got = entries(result)
        assert got == sorted([directory, "Tolvane.Cfg", "Tolvane.Prm", "mdrive"]), \
            "files after the run: %r" % got
        assert entries(result, directory) == ["keep"], "the directory %s changed" % directory
    return check


def single_entry(result, folder, name):
    """The one entry of `folder` that is `name` ignoring letter case: which
    spelling survives a replace is the file system's business, a second
    entry never is."""
    found = [entry for entry in entries(result, folder) if entry.lower() == name.lower()]
    assert len(found) == 1, "%s holds %r for %s" % (folder, found, name)
    return folder + "/" + found[0]


def check_replaced(folder="."):
    def check(result):
        got = sorted(entry.lower() for entry in entries(result, folder))
        expected = ["mail.sys", "tolvane.cfg", "tolvane.prm"] + (["mdrive"] if folder == "." else [])
        assert got == sorted(expected), \
            "files after the run: %r" % entries(result, folder)
        prm = result.read(single_entry(result, folder, "Tolvane.Prm"))
        assert len(prm) == PRM_SIZE, "Tolvane.Prm is %d bytes" % len(prm)
        check_prm(prm, addresses=[(1, 2, 3, 0)])
        mail_sys = result.read(single_entry(result, folder, "Mail.Sys"))
        assert mail_sys == mail_sys_image(3, 2, 0, 0), "Mail.Sys is %r" % mail_sys
    return check


class InTheWay(NamedTuple):
    suffix: str  # of the case's name
    directory: str  # in the way of Mail.Sys


class Longer(NamedTuple):
    kind: str
    mail_sys: str  # the existing files' names
    prm: str


CASES = [
    Case(name=row.name, files={"Tolvane.Cfg": NAMES + row.lines + DIRECTORY_LINES}, dirs=DIRS,
         drives=DRIVES, stdout=summary("S", "O", row.shown, NETMAIL, NETFILE) + PRM_SUCCESS
         + MAIL_SYS_SUCCESS,
         check=check_mail_sys_bytes(mail_sys_image(*row.fields)))
    for row in BYTE_FOR_BYTE
] + [long_dir_case(**row._asdict()) for row in LONG_DIRS] + [
    # Mail.Sys cannot be opened: a directory of that name (in any letter
    # case) is in the way; the control file written just before stays.
    Case(name="mail.cannot_open_directory_in_the_way" + row.suffix,
         files={"Tolvane.Cfg": NAMES + "Address 1:2/3\n" + DIRECTORY_LINES,
                row.directory + "/keep": "x"},
         dirs=DIRS, drives=DRIVES,
         stdout=summary("S", "O", ["1:2/3.0"], NETMAIL, NETFILE) + PRM_SUCCESS
         + error_stop("Could not open MAIL.SYS", "it is a directory"),
         status=1, check=check_good_prm_and_mail_sys_directory(row.directory))
    for row in [InTheWay(suffix="", directory="Mail.Sys"),
                InTheWay(suffix="_other_case", directory="MAIL.SYS")]
] + [
    # Existing longer files of another letter case are replaced, never
    # duplicated, and come out at exactly their sizes.
    Case(name="mail.replaces_longer_files_of_" + row.kind,
         files={"Tolvane.Cfg": NAMES + "Address 1:2/3\n" + DIRECTORY_LINES,
                row.mail_sys: b"\xff" * 1000, row.prm: b"\xff" * 2000},
         dirs=DIRS, drives=DRIVES,
         stdout=summary("S", "O", ["1:2/3.0"], NETMAIL, NETFILE) + PRM_SUCCESS + MAIL_SYS_SUCCESS,
         check=check_replaced())
    for row in [Longer(kind="other_case", mail_sys="MAIL.SYS", prm="TOLVANE.PRM"),
                Longer(kind="same_name", mail_sys="Mail.Sys", prm="Tolvane.Prm")]
] + [
    Case(name="mail.written_into_config_dir",
         files={"mdrive/conf/Tolvane.Cfg": NAMES + "Address 1:2/3\n" + DIRECTORY_LINES,
                "mdrive/conf/mail.sys": b"\xff" * 300, "mdrive/conf/tolvane.prm": b"\xff" * 800},
         dirs=DIRS + ["work"], drives=DRIVES, cwd="work", env={"TOLVANE": "M:\\Conf\\"},
         stdout=summary("S", "O", ["1:2/3.0"], NETMAIL, NETFILE) + PRM_SUCCESS + MAIL_SYS_SUCCESS,
         check=all_of(check_replaced("mdrive/conf"), check_entries("work", []))),
    # An incomplete setup never reaches Mail.Sys either.
    Case(name="mail.incomplete_setup_leaves_mail_sys",
         files={"Tolvane.Cfg": NAMES + "Address 1:0/3\n" + DIRECTORY_LINES,
                "Mail.Sys": b"old mail"},
         dirs=DIRS, drives=DRIVES,
         stdout=summary("S", "O", ["1:0/3.0"], NETMAIL, NETFILE) + error_stop(INCOMPLETE),
         status=1, check=check_mail_sys_bytes(b"old mail")),
]

